#pragma once
// The fall-out check: while its object is below height -50, the game manager's game-over dialog
// is shown (every frame). It neither stops time nor records a death.
#include "platform/engine/Engine.h"

namespace sh {

class PlayerFall : public Component {
 public:
  static constexpr float kFallOutHeight = -50.0f;
  void Update() override;
};

}  // namespace sh
