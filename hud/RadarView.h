#pragma once
// The radar's corner view: this object's camera looks straight down on the radar's centre from
// above, turned with the player's view so that straight ahead is up, and draws only the "Radar"
// layer into a square at the right of the screen. It is on while the "minimap" setting is 1.
#include "platform/engine/render/Camera.h"

namespace sh {

class RadarView : public Component {
 public:
  Ref<Transform> centre;   // the radar's centre (the player)
  Ref<Transform> heading;  // the view whose heading the radar turns with
  float height = 120.0f;   // above the centre
  float range = 60.0f;     // world units from the centre to the view's edge

  void LateUpdate() override;
  // The square the view takes on a screen of that size, normalised.
  static ScreenRect cornerRect(float width, float height);
};

}  // namespace sh
