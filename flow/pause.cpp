/*
 * Looks up the tagged player once at start and opens the pause dialog on a button press.
 */
#include "flow/pause.h"

#include "flow/GameManager.h"
#include "platform/engine/Reflection.h"

namespace sh {

Ref<GameObject> pause::plyr;
float pause::tym = 0.0f;
bool pause::istru = false;

void pause::Start() {
  istru = false;
  plyr = GameObject::FindWithTag("Player");
}

void pause::PauseButton() {
  // Without a game manager the press does nothing.
  if (GameManager::Instance) GameManager::Instance->PauseDialogue->SetActive(true);
}

SH_REFLECT(pause) {
  cls.staticField("istru", &pause::istru);
  cls.staticField("tym", &pause::tym);
  cls.method("PauseButton", &pause::PauseButton);
}

}  // namespace sh
