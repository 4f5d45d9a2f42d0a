#pragma once
// Keeps the camera rig on the player while the scene has no camera controller of its own: the
// rig sits at the player's eyes after every frame, its turn stays the mouse look's.
#include "platform/engine/Engine.h"

namespace sh {

class KitViewFollow : public Component {
 public:
  void LateUpdate() override;
};

}  // namespace sh
