#pragma once
// The player's hit points on a slider, taken from the kit's player at start and
// followed every frame; `SetHealth` sets it.
#include "platform/engine/ui/Controls.h"

namespace sh {

class PlayerHealhSlider : public Component {
 public:
  Ref<Slider> healthSlider;

  void Start() override;
  void Update() override;
  void SetHealth(float health);
};

}  // namespace sh
