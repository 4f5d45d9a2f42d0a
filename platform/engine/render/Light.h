#pragma once
// The sun: a directional light shining along its object's forward (+z) axis. The front end
// lights the scene with the first enabled one on an active object, with a shadow map when the
// light casts shadows and the quality level has them.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/render/Color.h"

namespace sh {

class Light : public Component {
 public:
  Color color{1.0f, 0.96f, 0.88f, 1};
  float intensity = 1.0f;
  bool shadows = true;
  float shadowStrength = 0.75f;  // 0: shadows leave the light as it is, 1: only ambient light is left

  // Direction the light travels, unit length.
  Vec3 direction() const;
  // The scene's sun, or null.
  static Light* sun();
};

}  // namespace sh
