/*
 * Places the weapon each frame by blending between the hip and aimed positions, then adding its
 * own smoothed sway and the offsets from the camera and AimingRig. The references are optional: a
 * missing one contributes nothing.
 */
#include "platform/kit/GunSway.h"

#include <algorithm>

#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/kit/AimingRig.h"
#include "platform/kit/MouseLook.h"

namespace sh {

void GunSway::LateUpdate() {
  float dt = Time::deltaTime();
  if (dt <= 0.0f) return;
  float turn = mouseLook ? mouseLook->horizontalDelta : 0.0f;
  sway_ += (std::clamp(-turn * swayAmount, -0.05f, 0.05f) - sway_) * std::min(1.0f, swaySmooth * dt);
  bool aiming = aimingRig && aimingRig->aiming;
  // A linear step: 0.02 s at an aimTime of 0.2 moves the blend by 0.1. The floor of 0.01 prevents
  // division by zero.
  aimBlend = moveTowards(aimBlend, aiming ? 1.0f : 0.0f, dt / std::max(aimTime, 0.01f));
  Vec3 p = lerp(restPosition, aimPosition, aimShare());
  p.x += localSide + sway_ + (aimingRig ? aimingRig->sideOffset : 0.0f);
  p.y += localRaise + (aimingRig ? aimingRig->raiseOffset + aimingRig->jumpOffset : 0.0f);
  transform().setLocalPosition(p);
}

float GunSway::aimShare() const {
  float t = clamp01(aimBlend);
  // Smoothstep: 0.25 gives about 0.16, and 0.5 stays 0.5.
  return t * t * (3.0f - 2.0f * t);
}

SH_REFLECT(GunSway) {
  cls.field("localRaise", &GunSway::localRaise);
  cls.field("localSide", &GunSway::localSide);
  cls.field("swayAmount", &GunSway::swayAmount);
  cls.field("restPosition", &GunSway::restPosition);
  cls.field("aimPosition", &GunSway::aimPosition);
  cls.field("aimTime", &GunSway::aimTime);
  cls.field("aimBlend", &GunSway::aimBlend);
}

}  // namespace sh
