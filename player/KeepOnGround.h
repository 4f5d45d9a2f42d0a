#pragma once
// Sets its object down on the ground under it after everything has moved in the frame: a path
// walker keeps its own height, and this carries it over the rolling terrain.
#include "platform/engine/Engine.h"

namespace sh {

class KeepOnGround : public Component {
 public:
  float reach = 3.0f;  // how far above and below its position the ground is looked for
  void LateUpdate() override;
};

}  // namespace sh
