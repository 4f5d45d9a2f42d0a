/*
 * Polls its own object's height, where exactly -50 does not count as fallen; without a manager or
 * dialog nothing happens.
 */
#include "player/PlayerFall.h"

#include "flow/GameManager.h"
#include "platform/engine/Reflection.h"

namespace sh {

void PlayerFall::Update() {
  if (transform().position().y >= kFallOutHeight) return;
  if (GameManager::Instance && GameManager::Instance->gameOverDialogue) GameManager::Instance->gameOverDialogue->SetActive(true);
}

SH_REFLECT(PlayerFall) {}

}  // namespace sh
