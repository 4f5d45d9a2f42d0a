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
  Vec3 p = aiming ? aimPosition : restPosition;
  p.x += localSide + sway_ + (aimingRig ? aimingRig->sideOffset : 0.0f);
  p.y += localRaise + (aimingRig ? aimingRig->raiseOffset + aimingRig->jumpOffset : 0.0f);
  transform().setLocalPosition(p);
}

SH_REFLECT(GunSway) {
  cls.field("localRaise", &GunSway::localRaise);
  cls.field("localSide", &GunSway::localSide);
  cls.field("swayAmount", &GunSway::swayAmount);
  cls.field("restPosition", &GunSway::restPosition);
  cls.field("aimPosition", &GunSway::aimPosition);
}

}  // namespace sh
