#pragma once
// A fast spinning prop (a wheel, a fan): turns about the world z axis at `speed` degrees per
// second, the opposite sense to Rotation.
#include "platform/engine/Engine.h"

namespace sh {

class Rotation1 : public Component {
 public:
  float speed = 500.0f;
  void Update() override;
};

}  // namespace sh
