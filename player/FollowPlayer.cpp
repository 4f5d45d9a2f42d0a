#include "player/FollowPlayer.h"

#include "flow/GameManager.h"
#include "platform/engine/Reflection.h"

namespace sh {

void FollowPlayer::FixedUpdate() {
  if (GameManager::Instance && GameManager::Instance->Player)
    transform().setPosition(GameManager::Instance->Player->transform().position());
}

SH_REFLECT(FollowPlayer) {
  cls.order(-50);  // before the checks that compare the two heights
}

}  // namespace sh
