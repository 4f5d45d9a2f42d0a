#pragma once
// The health bar of the animal under the centre of the player's view, titled with its name. An
// animal is chosen after more than half a second of aiming at animals; its bar stays while the
// player aims at the sky or at nothing within reach, goes after more than `lookAwaySeconds` of
// aiming at other things, and stays frozen for a second after the animal's death.
#include <string>

#include "platform/animals/Animal.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Controls.h"

namespace sh {

class EnemyHealthBars : public Component {
 public:
  Ref<Camera> PlayerCamera;
  int lookAwaySeconds = 5;
  int lookDistance = 10;
  Ref<GameObject> HealthBarCanvas;
  Ref<Slider> healthBarSlider;
  Ref<Text> healthBarText;
  std::string PelmoraAITag;
  float updateTimer = 0.0f;  // time aiming at animals since the last choice of target

  void Update() override;

  GameObject* target() const { return currentTarget.get(); }
  bool lookingAtTarget() const { return currentlyLookingAtTarget; }
  bool dying() const { return deathTimerActive; }

 private:
  bool currentlyLookingAtTarget = false;
  bool deathTimerActive = false;
  float lookAwayTimer = 0.0f;
  float deathTimer = 0.0f;
  RaycastHit hit;
  Ref<GameObject> currentTarget;
  Ref<Animal> currentPelmoraSystem;
};

}  // namespace sh
