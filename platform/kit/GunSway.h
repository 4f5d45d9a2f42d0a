#pragma once
// The kit's weapon sway on the weapon root: the weapon lags a little behind the view's turning
// and carries the aiming component's offsets; aiming down the sights brings it from the hip (low
// and to the right) to the eye, easing in and out. The camera sets the local raise and side
// offsets and switches it off in third person.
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
  // Where the weapons' sight lines run: at the hip, and aimed (through the eye). Each weapon is
  // held its own distance ahead along it (ViewWeapon).
  Vec3 restPosition{0.13f, -0.13f, 0.0f};
  Vec3 aimPosition{0.0f, 0.0f, 0.0f};
  float aimTime = 0.2f;   // seconds to bring the sights up to the eye, or down again
  float aimBlend = 0.0f;  // 0 at the hip, 1 at the sights, moving at 1 / aimTime a second

  // The share of the way to the sights, eased at both ends.
  float aimShare() const;

  Ref<MouseLook> mouseLook;
  Ref<AimingRig> aimingRig;

  void LateUpdate() override;

 private:
  float sway_ = 0.0f;
};

}  // namespace sh
