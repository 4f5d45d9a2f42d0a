#include "flow/pause.h"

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
  // Wired to the game manager's pause dialog once the game manager exists.
}

SH_REFLECT(pause) {
  cls.staticField("istru", &pause::istru);
  cls.staticField("tym", &pause::tym);
  cls.method("PauseButton", &pause::PauseButton);
}

}  // namespace sh
