#pragma once
// A spinning prop: turns about the world z axis at 50 degrees per second.
#include "platform/engine/Engine.h"

namespace sh {

class Rotation : public Component {
 public:
  static constexpr float kDegreesPerSecond = 50.0f;
  void Update() override;
};

}  // namespace sh
