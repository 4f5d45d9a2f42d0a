/*
 * Copies the state of buttons and axes from the touch layer into plain public fields, so that
 * components read one shared snapshot instead of polling. Update overwrites the whole snapshot on
 * each run and Clear zeroes it, so a cleared state lasts only until Update runs again. The
 * reflection block sets when the component runs and exposes the fields by name.
 */
#include "platform/kit/InputMapping.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Reflection.h"
#include "platform/touch/TouchControls.h"

namespace sh {
namespace {
// The mapped controls, resolved to their input slots once.
const InputControl kPause("pause"), kUse("use"), kFire("fire"), kAim("aim"), kGrenade("grenade"),
    kToggleCamera("toggle-camera"), kSwitchWeapon("switch-weapon"), kReload("reload"), kSprint("sprint"),
    kCrouch("crouch"), kProne("prone"), kJump("jump"), kLeanLeft("lean-left"), kLeanRight("lean-right"),
    kHorizontal("Horizontal"), kVertical("Vertical"), kMouseX("Mouse X"), kMouseY("Mouse Y"),
    kScroll("Mouse Scroll Wheel");

// Reads one axis as a usable number. A limit of 0 or less means no clamping: with limit 1 a
// reading of 1.6 becomes 1, with limit 0 a reading of 7.5 stays 7.5.
float axis(const InputControl& control, float limit) {
  float v = TouchControls::GetAxis(control);
  // Tested before the clamp because std::clamp hands NaN back unchanged, and MouseLook would add
  // it into angles that last.
  if (!std::isfinite(v)) return 0.0f;
  return limit > 0 ? std::clamp(v, -limit, limit) : v;
}
}  // namespace

void InputMapping::Update() {
  using T = TouchControls;
  // Each field is assigned without a condition, so nothing carries over; a press that no one reads
  // before the next Update is lost.
  pausePress = T::GetButtonDown(kPause);
  usePress = T::GetButtonDown(kUse);
  useHold = T::GetButton(kUse);
  firePress = T::GetButtonDown(kFire);
  fireHold = T::GetButton(kFire);
  aimHold = T::GetButton(kAim);
  grenadePress = T::GetButtonDown(kGrenade);
  grenadeHold = T::GetButton(kGrenade);
  toggleCameraPress = T::GetButtonDown(kToggleCamera);
  toggleCameraHold = T::GetButton(kToggleCamera);
  switchWeaponPress = T::GetButtonDown(kSwitchWeapon);
  reloadPress = T::GetButtonDown(kReload);
  sprintHold = T::GetButton(kSprint);
  crouchPress = T::GetButtonDown(kCrouch);
  pronePress = T::GetButtonDown(kProne);
  jumpPress = T::GetButtonDown(kJump);
  jumpHold = T::GetButton(kJump);
  leanLeftHold = T::GetButton(kLeanLeft);
  leanRightHold = T::GetButton(kLeanRight);
  // A key and the virtual stick can push the same axis together, hence the clamp. Each axis is
  // limited alone, so a full diagonal is (1, 1), about 1.41 long.
  moveX = axis(kHorizontal, 1.0f);
  moveY = axis(kVertical, 1.0f);
  // Look and scroll readings are amounts moved, not stick positions, so a limit would cut off fast
  // turns.
  lookX = axis(kMouseX, 0.0f);
  lookY = axis(kMouseY, 0.0f);
  zoom = axis(kScroll, 0.0f);
}

// Must cover the same fields as Update; one left out here would stay set after a clear.
void InputMapping::Clear() {
  pausePress = usePress = useHold = firePress = fireHold = aimHold = false;
  grenadePress = grenadeHold = toggleCameraPress = toggleCameraHold = switchWeaponPress = reloadPress = false;
  sprintHold = crouchPress = pronePress = jumpPress = jumpHold = leanLeftHold = leanRightHold = false;
  moveX = moveY = lookX = lookY = zoom = 0.0f;
}

SH_REFLECT(InputMapping) {
  // Lower orders run first: MouseLook has -45, so it sees the axes of the same frame.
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
