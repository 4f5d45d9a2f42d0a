#pragma once
// The splash scene: shows its loading screen and moves on to the level-selection scene.
#include "platform/engine/Engine.h"

namespace sh {

class Splash : public Component {
 public:
  Ref<GameObject> loadingScreen;  // shown at start

  void Start() override;
  void OnScreenChange();
  // Delayed call, 3 seconds after start.
  void Levelsel();
};

}  // namespace sh
