#pragma once
// Lights. The sun: a directional light shining along its object's forward (+z) axis; the front
// end lights the scene with the first enabled one on an active object, with a shadow map when
// the light casts shadows and the quality level has them. A point light (a muzzle flash) lights
// what is within its range round its object, fading to nothing at the range; it casts no shadow.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/render/Color.h"

namespace sh {

enum class LightType { Directional, Point };

class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color{1.0f, 0.96f, 0.88f, 1};
  float intensity = 1.0f;
  bool shadows = true;
  float shadowStrength = 0.75f;  // 0: shadows leave the light as it is, 1: only ambient light is left
  float range = 10.0f;           // a point light's reach

  // Direction the light travels, unit length.
  Vec3 direction() const;
  // The scene's sun (the first enabled directional light), or null.
  static Light* sun();
  // The enabled point lights on active objects.
  static std::vector<Light*> pointLights();
};

}  // namespace sh
