/*
 * Accumulates yaw and pitch from the look axes, adds recoil that fades, and stores both turns as
 * quaternions for viewRotation to combine. Start takes the yaw from the placed transform, and
 * AddRecoil only adds offsets that the next Update applies and drains.
 */
#include "platform/kit/MouseLook.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/kit/InputMapping.h"
#include "platform/touch/TouchControls.h"

namespace sh {

void MouseLook::Start() {
  Vec3 e = transform().eulerAngles();
  yaw = e.y;
}

void MouseLook::AddRecoil(float vertical, float horizontal) {
  if (std::isfinite(vertical)) recoilY += vertical;
  if (std::isfinite(horizontal)) recoilX += horizontal;
}

Quat MouseLook::viewRotation() const { return originalRotation * yQuat * xQuat; }

void MouseLook::Update() {
  float lookX = input ? input->lookX : TouchControls::GetAxis("Mouse X");
  float lookY = input ? input->lookY : TouchControls::GetAxis("Mouse Y");
  if (!std::isfinite(lookX)) lookX = 0.0f;
  if (!std::isfinite(lookY)) lookY = 0.0f;
  if (Time::timeScale() <= 0.0f) lookX = lookY = 0.0f;  // a paused game does not turn the view

  horizontalDelta = lookX * effectiveSensitivity();
  // The remainder keeps its sign: 350 plus 20 gives 10, -350 minus 20 gives -10.
  yaw = std::fmod(yaw + horizontalDelta, 360.0f);
  pitch = std::clamp(pitch + lookY * effectiveSensitivity(), minimumPitch, maximumPitch);
  if (lookX != 0.0f || lookY != 0.0f) lastMovedTime = Time::time();

  // Capped at 1 so that a long frame cannot overshoot: at 0.5 s the product is 4, which uncapped
  // would flip the recoil to -3 times its size.
  float settle = std::min(1.0f, recoilReturnSpeed * Time::deltaTime());
  recoilX -= recoilX * settle;
  recoilY -= recoilY * settle;

  yQuat = angleAxis(yaw + recoilX, vec::up);
  // Clamped again with the recoil: pitch 84 plus 3 shows 85, while the stored pitch stays 84. The
  // sign flips because positive pitch looks up.
  xQuat = angleAxis(-std::clamp(pitch + recoilY, minimumPitch, maximumPitch), vec::right);
  if (!thirdPerson) transform().setRotation(viewRotation());
}

SH_REFLECT(MouseLook) {
  cls.order(-45);
  cls.field("sensitivity", &MouseLook::sensitivity);
  cls.field("lookScale", &MouseLook::lookScale);
  cls.field("minimumPitch", &MouseLook::minimumPitch);
  cls.field("maximumPitch", &MouseLook::maximumPitch);
  cls.field("yaw", &MouseLook::yaw);
  cls.field("pitch", &MouseLook::pitch);
  cls.field("recoilX", &MouseLook::recoilX);
  cls.field("recoilY", &MouseLook::recoilY);
  cls.field("horizontalDelta", &MouseLook::horizontalDelta);
  cls.field("thirdPerson", &MouseLook::thirdPerson);
  cls.field("idleOrbit", &MouseLook::idleOrbit);
  cls.field("lastMovedTime", &MouseLook::lastMovedTime);
}

}  // namespace sh
