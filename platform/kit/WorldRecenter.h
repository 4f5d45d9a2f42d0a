#pragma once
// Optional on the player: when the player wanders far from the origin, every scene root is moved
// back by the player's horizontal offset so that positions keep their precision.
#include "platform/engine/Engine.h"

namespace sh {

class WorldRecenter : public Component {
 public:
  float threshold = 2000.0f;       // horizontal distance from the origin that triggers a recenter
  float lastRecenterTime = -10.0f; // game time of the last recenter (the camera skips its lag then)

  void LateUpdate() override;
  void Recenter();
};

}  // namespace sh
