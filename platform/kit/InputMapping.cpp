#include "platform/kit/InputMapping.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Reflection.h"
#include "platform/touch/TouchControls.h"

namespace sh {
namespace {
float axis(const char* name, float limit) {
  float v = TouchControls::GetAxis(name);
  if (!std::isfinite(v)) return 0.0f;
  return limit > 0 ? std::clamp(v, -limit, limit) : v;
}
}  // namespace

void InputMapping::Update() {
  using T = TouchControls;
  pausePress = T::GetButtonDown("pause");
  usePress = T::GetButtonDown("use");
  useHold = T::GetButton("use");
  firePress = T::GetButtonDown("fire");
  fireHold = T::GetButton("fire");
  aimHold = T::GetButton("aim");
  grenadePress = T::GetButtonDown("grenade");
  grenadeHold = T::GetButton("grenade");
  toggleCameraPress = T::GetButtonDown("toggle-camera");
  toggleCameraHold = T::GetButton("toggle-camera");
  switchWeaponPress = T::GetButtonDown("switch-weapon");
  reloadPress = T::GetButtonDown("reload");
  sprintHold = T::GetButton("sprint");
  crouchPress = T::GetButtonDown("crouch");
  pronePress = T::GetButtonDown("prone");
  jumpPress = T::GetButtonDown("jump");
  jumpHold = T::GetButton("jump");
  leanLeftHold = T::GetButton("lean-left");
  leanRightHold = T::GetButton("lean-right");
  moveX = axis("Horizontal", 1.0f);
  moveY = axis("Vertical", 1.0f);
  lookX = axis("Mouse X", 0.0f);
  lookY = axis("Mouse Y", 0.0f);
  zoom = axis("Mouse Scroll Wheel", 0.0f);
}

void InputMapping::Clear() {
  pausePress = usePress = useHold = firePress = fireHold = aimHold = false;
  grenadePress = grenadeHold = toggleCameraPress = toggleCameraHold = switchWeaponPress = reloadPress = false;
  sprintHold = crouchPress = pronePress = jumpPress = jumpHold = leanLeftHold = leanRightHold = false;
  moveX = moveY = lookX = lookY = zoom = 0.0f;
}

SH_REFLECT(InputMapping) {
  cls.order(-100);
  cls.field("pausePress", &InputMapping::pausePress);
  cls.field("usePress", &InputMapping::usePress);
  cls.field("useHold", &InputMapping::useHold);
  cls.field("firePress", &InputMapping::firePress);
  cls.field("fireHold", &InputMapping::fireHold);
  cls.field("aimHold", &InputMapping::aimHold);
  cls.field("grenadePress", &InputMapping::grenadePress);
  cls.field("switchWeaponPress", &InputMapping::switchWeaponPress);
  cls.field("reloadPress", &InputMapping::reloadPress);
  cls.field("grenadeHold", &InputMapping::grenadeHold);
  cls.field("toggleCameraPress", &InputMapping::toggleCameraPress);
  cls.field("toggleCameraHold", &InputMapping::toggleCameraHold);
  cls.field("sprintHold", &InputMapping::sprintHold);
  cls.field("crouchPress", &InputMapping::crouchPress);
  cls.field("pronePress", &InputMapping::pronePress);
  cls.field("jumpPress", &InputMapping::jumpPress);
  cls.field("jumpHold", &InputMapping::jumpHold);
  cls.field("leanLeftHold", &InputMapping::leanLeftHold);
  cls.field("leanRightHold", &InputMapping::leanRightHold);
  cls.field("moveX", &InputMapping::moveX);
  cls.field("moveY", &InputMapping::moveY);
  cls.field("lookX", &InputMapping::lookX);
  cls.field("lookY", &InputMapping::lookY);
  cls.field("zoom", &InputMapping::zoom);
}

}  // namespace sh
