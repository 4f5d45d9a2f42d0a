#pragma once
// The kit's weapon sway on the weapon root: the weapon lags a little behind the view's turning
// and carries the aiming component's offsets. The camera sets the local raise and side offsets
// and switches it off in third person.
#include "platform/engine/Engine.h"

namespace sh {

class AimingRig;
class MouseLook;

class GunSway : public Component {
 public:
  float localRaise = 0.0f;   // written by the camera
  float localSide = 0.0f;    // written by the camera
  float swayAmount = 0.002f; // sideways sway per degree of turn
  float swaySmooth = 8.0f;
  Vec3 restPosition{0.25f, -0.25f, 0.5f};  // the weapon's place in front of the view
  Vec3 aimPosition{0.0f, -0.15f, 0.4f};    // at the sights

  Ref<MouseLook> mouseLook;
  Ref<AimingRig> aimingRig;

  void LateUpdate() override;

 private:
  float sway_ = 0.0f;
};

}  // namespace sh
