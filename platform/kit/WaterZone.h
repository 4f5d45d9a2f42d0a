#pragma once
// The kit's water zone, on a water body with a box collider: while the player's middle is over
// the box and below its top (the surface), the view counts as under water ("viewUnderwater" on
// the main camera's controller, written by field name). Leaving the zone, or the zone going
// away, clears it.
#include "platform/engine/Engine.h"

namespace sh {

class WaterZone : public Component {
 public:
  // The zone's surface: the top of the object's box collider.
  float surface() const;
  // Whether a point lies in the zone: over its box and below its surface.
  bool contains(const Vec3& p) const;

  void LateUpdate() override;
  void OnDisable() override;

 private:
  bool inside_ = false;
};

}  // namespace sh
