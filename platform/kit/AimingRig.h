#pragma once
// The kit's aiming component on the player: aiming down the sights, the weapon's sideways, raise
// and jump offsets (the camera writes some of them), and the roll settings and return speeds
// the camera reads.
#include "platform/engine/Engine.h"

namespace sh {

class AimingRig : public Component {
 public:
  bool aiming = false;             // aiming down the sights
  // Roll the camera applies: strafing while sprinting / walking, from looking sideways, in slow
  // motion and under water, and how fast the roll returns to level.
  float sprintStrafeRoll = 2.0f;
  float walkStrafeRoll = 1.0f;
  float lookRoll = 1.0f;
  float slowMoLookRoll = 1.0f;
  float swimLookRoll = 1.0f;
  float rollReturnSpeed = 4.0f;
  float swimRollReturnSpeed = 2.0f;
  // Weapon offsets.
  float sideOffset = 0.0f;   // sideways, follows the view's turning
  float raiseOffset = 0.0f;  // up and down, follows the view's pitching
  float jumpOffset = 0.0f;   // landing dip (written by the camera)
  float sideAmount = 0.004f; // sideways offset per degree of turn
  float raiseAmount = 0.003f;
  float offsetReturnSpeed = 6.0f;

  void Update() override;
};

}  // namespace sh
