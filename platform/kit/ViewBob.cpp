/*
 * Two independent components turn walking speed into camera offsets. Both run pace() on their own
 * phase and weight, so they stay in step only while their bobSpeed values are equal, and then hand
 * the results to the camera through ViewLink.
 */
#include "platform/kit/ViewBob.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/kit/PlayerMovement.h"
#include "platform/kit/ViewLink.h"

namespace sh {
namespace {
constexpr float kTau = 6.2831853f;

// Advances the step phase and the bob's weight (0 standing still .. >1 sprinting); returns false
// when the frame has no time.
bool pace(const Component& c, float speed, float settle, float& phase, float& weight) {
  float dt = Time::deltaTime();
  if (dt <= 0.0f) return false;
  const PlayerMovement* m = c.GetComponent<PlayerMovement>();
  bool walking = m && m->moving && m->grounded;
  // The lower bound on walkSpeed prevents a division by zero. Walking at walkSpeed gives 1.
  float goal = walking ? m->currentSpeed() / std::max(0.1f, m->walkSpeed) : 0.0f;
  // Capped at 1 so a long frame lands on the goal instead of overshooting: settle 6 at 1/60 s
  // closes a tenth of the gap.
  weight += (goal - weight) * std::min(1.0f, settle * dt);
  // The phase stands still when walking stops; the bob fades through the weight alone.
  if (walking) phase = std::fmod(phase + speed * goal * dt * kTau, kTau);
  return true;
}
}  // namespace

void VerticalBob::Update() {
  if (!pace(*this, bobSpeed, settleSpeed, phase_, weight_)) return;
  float w = std::min(weight_, 2.0f);
  const PlayerMovement* m = GetComponent<PlayerMovement>();
  // The eyes' rest height, then two dips per stride cycle: one per footfall.
  dampOriginY = (m ? m->eyeOffset : 0.0f) - std::fabs(std::sin(phase_)) * bobAmount * w;
  // Pitch runs at twice the phase, once per footfall; roll takes a whole stride.
  bobAngles = Vec3(std::sin(phase_ * 2.0f) * pitchAmount * w, 0.0f, std::sin(phase_) * rollAmount * w) * Time::deltaTime();
  ViewLink::SetCameraFloat("dampOriginY", dampOriginY);
  ViewLink::SetCameraVec3("bobAngles", bobAngles);
}

void HorizontalBob::Update() {
  if (!pace(*this, bobSpeed, settleSpeed, phase_, weight_)) return;
  dampOriginX = std::sin(phase_) * bobAmount * std::min(weight_, 2.0f);
  ViewLink::SetCameraFloat("dampOriginX", dampOriginX);
}

SH_REFLECT(VerticalBob) {
  cls.field("bobSpeed", &VerticalBob::bobSpeed);
  cls.field("bobAmount", &VerticalBob::bobAmount);
  cls.field("dampOriginY", &VerticalBob::dampOriginY);
  cls.field("bobAngles", &VerticalBob::bobAngles);
}

SH_REFLECT(HorizontalBob) {
  cls.field("bobSpeed", &HorizontalBob::bobSpeed);
  cls.field("bobAmount", &HorizontalBob::bobAmount);
  cls.field("dampOriginX", &HorizontalBob::dampOriginX);
}

}  // namespace sh
