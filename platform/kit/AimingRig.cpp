/*
 * Updates the player's aiming flag and the weapon's sideways and raise offsets from this frame's
 * look input. Each offset eases towards a target opposite to the view's movement, and towards zero
 * once the view rests. Without a PlayerMovement that has a mouse look, both targets are zero.
 */
#include "platform/kit/AimingRig.h"

#include <algorithm>

#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/kit/InputMapping.h"
#include "platform/kit/MouseLook.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/PlayerMovement.h"

namespace sh {

void AimingRig::Update() {
  float dt = Time::deltaTime();
  if (dt <= 0.0f) return;
  const PlayerCharacter* pc = GetComponent<PlayerCharacter>();
  aiming = pc && pc->zoomed;
  float turn = 0.0f, tilt = 0.0f;
  if (const PlayerMovement* m = GetComponent<PlayerMovement>(); m && m->mouseLook) {
    turn = m->mouseLook->horizontalDelta;
    if (const InputMapping* in = GetComponent<InputMapping>()) tilt = in->lookY * m->mouseLook->sensitivity;
  }
  float scale = aiming ? 0.25f : 1.0f;  // the weapon steadies at the sights
  // The share of the remaining gap closed this frame, capped at 1 so a long frame cannot
  // overshoot: 6 * 0.02 s closes 12%.
  float k = std::min(1.0f, offsetReturnSpeed * dt);
  // A turn of 10 at 0.004 gives a target of -0.04, or -0.01 when aiming; 30 would give -0.12 and
  // is held at -0.1.
  sideOffset += (std::clamp(-turn * sideAmount * scale, -0.1f, 0.1f) - sideOffset) * k;
  raiseOffset += (std::clamp(-tilt * raiseAmount * scale, -0.1f, 0.1f) - raiseOffset) * k;
}

SH_REFLECT(AimingRig) {
  cls.order(-30);
  cls.field("aiming", &AimingRig::aiming);
  cls.field("sprintStrafeRoll", &AimingRig::sprintStrafeRoll);
  cls.field("walkStrafeRoll", &AimingRig::walkStrafeRoll);
  cls.field("lookRoll", &AimingRig::lookRoll);
  cls.field("slowMoLookRoll", &AimingRig::slowMoLookRoll);
  cls.field("swimLookRoll", &AimingRig::swimLookRoll);
  cls.field("rollReturnSpeed", &AimingRig::rollReturnSpeed);
  cls.field("swimRollReturnSpeed", &AimingRig::swimRollReturnSpeed);
  cls.field("sideOffset", &AimingRig::sideOffset);
  cls.field("raiseOffset", &AimingRig::raiseOffset);
  cls.field("jumpOffset", &AimingRig::jumpOffset);
}

}  // namespace sh
