#include "platform/kit/NpcFigure.h"

#include <cmath>

#include "platform/engine/Reflection.h"
#include "platform/engine/animation/Animation.h"

namespace sh {
namespace {
constexpr float kTau = 6.2831853f;

NpcFigure::Pose mix(const NpcFigure::Pose& a, const NpcFigure::Pose& b, float t) {
  return {lerp(a.legSwing, b.legSwing, t), lerp(a.armSwing, b.armSwing, t), lerp(a.bob, b.bob, t),
          lerp(a.lean, b.lean, t),         lerp(a.aim, b.aim, t),           lerp(a.fall, b.fall, t)};
}
}  // namespace

NpcFigure::Pose NpcFigure::ClipPose(const std::string& clip, float time, float length) {
  float phase = length > 0 ? std::fmod(time, length) / length : 0.0f;
  float s = std::sin(phase * kTau);
  Pose p;
  if (clip == "idle") {
    p.armSwing = 2.0f * s;
    p.bob = 0.01f * s;
    p.aim = 0.25f;
  } else if (clip == "walk") {
    p.legSwing = 28.0f * s;
    p.armSwing = -6.0f * s;
    p.bob = 0.03f * std::fabs(s);
    p.lean = 4.0f;
    p.aim = 0.3f;
  } else if (clip == "run") {
    p.legSwing = 42.0f * s;
    p.armSwing = -10.0f * s;
    p.bob = 0.07f * std::fabs(s);
    p.lean = 14.0f;
    p.aim = 0.2f;
  } else if (clip == "shoot") {
    float t = clamp01(length > 0 ? time / length : 1.0f);
    p.aim = 1.0f;
    p.lean = -6.0f * std::exp(-8.0f * t) + 2.0f;  // the kick of the shot, then steady
  } else if (clip == "death") {
    float t = clamp01(length > 0 ? time / length : 1.0f);
    p.fall = t * t;
    p.aim = 0.2f * (1.0f - t);
    p.legSwing = 10.0f * t;
  }
  return p;
}

NpcFigure::Pose NpcFigure::CurrentPose() const {
  const Animation* clips = GetComponent<Animation>();
  if (!clips) return {};
  // The movement clips blend by weight; the attack and death clips play over them.
  Pose base;
  float baseWeight = 0;
  for (const auto& s : clips->states()) {
    if (!s->enabled || s->weight <= 0 || s->layer >= 0) continue;
    Pose p = ClipPose(s->name, s->time, s->length);
    baseWeight += s->weight;
    base = mix(base, p, s->weight / baseWeight);
  }
  if (baseWeight <= 0) base = ClipPose("idle", 0, 1);
  for (const auto& s : clips->states())
    if (s->enabled && s->weight > 0 && s->layer >= 0) base = mix(base, ClipPose(s->name, s->time, s->length), s->weight);
  return base;
}

void NpcFigure::LateUpdate() {
  Pose p = CurrentPose();
  if (body) {
    body->setLocalPosition(Vec3(0, bodyHeight * (1.0f - 0.8f * p.fall) + p.bob, 0));
    body->setLocalRotation(euler(p.lean - 85.0f * p.fall, 0, 0));
  }
  if (legLeft) legLeft->setLocalRotation(euler(-p.legSwing, 0, 0));
  if (legRight) legRight->setLocalRotation(euler(p.legSwing, 0, 0));
  // Arms swing at rest and come up to hold the weapon at the shoulder as the aim rises.
  if (armRight) armRight->setLocalRotation(euler(lerp(p.armSwing - 25.0f, -85.0f, p.aim), 0, lerp(0, -10.0f, p.aim)));
  if (armLeft) armLeft->setLocalRotation(euler(lerp(-p.armSwing - 35.0f, -80.0f, p.aim), lerp(0, 25.0f, p.aim), 0));
  if (weapon) {
    weapon->setLocalPosition(lerp(Vec3(0.05f, 0.22f, 0.32f), Vec3(0.12f, 0.5f, 0.45f), p.aim));
    weapon->setLocalRotation(euler(lerp(35.0f, 0.0f, p.aim), lerp(-25.0f, 0.0f, p.aim), 0));
  }
}

SH_REFLECT(NpcFigure) { cls.field("bodyHeight", &NpcFigure::bodyHeight); }

}  // namespace sh
