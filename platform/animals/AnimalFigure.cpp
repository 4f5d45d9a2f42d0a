#include "platform/animals/AnimalFigure.h"

#include <cmath>
#include <string_view>

#include "platform/animals/Animal.h"
#include "platform/animals/AnimalBody.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/MeshShapes.h"
#include "platform/engine/render/Renderer.h"

namespace sh {
namespace {
constexpr float kTau = 6.2831853f;
constexpr float kFlinchPeak = 0.07f, kFlinchTime = 0.7f;  // seconds

// How far into the "attack" and the "death" clips the clip player is (-1: not playing), in one
// pass over its clips.
void clipsProgress(const Animation* clips, float& attack, float& death) {
  attack = death = -1.0f;
  if (!clips) return;
  bool attackFound = false, deathFound = false;
  for (const auto& s : clips->states()) {
    if (!s->enabled || !(s->weight > 0)) continue;
    std::string_view name = s->name;
    if (!attackFound && name == "attack") {
      attack = s->normalizedTime();
      attackFound = true;
    } else if (!deathFound && name == "death") {
      death = s->normalizedTime();
      deathFound = true;
    }
  }
}
}  // namespace

AnimalFigure::Pose AnimalFigure::PoseFor(float groundSpeed, float gaitPhase, float attack, float death, float sinceHit,
                                         Vec2 away) const {
  Pose p;
  float step = clamp01(groundSpeed / std::max(walkSpeed, 0.1f));
  float run = clamp01((groundSpeed - walkSpeed) / std::max(runSpeed * 0.6f - walkSpeed, 0.1f));
  float s = std::sin(gaitPhase);
  // Walk: diagonal pairs together. Run: front pair then back pair, a little apart.
  float walkLegs[4] = {s, -s, -s, s};
  float runLegs[4] = {std::sin(gaitPhase), std::sin(gaitPhase - 0.5f), std::sin(gaitPhase + 3.1f), std::sin(gaitPhase + 2.6f)};
  float amplitude = lerp(24.0f, 42.0f, run) * step;
  for (int i = 0; i < 4; ++i) p.legs[i] = amplitude * lerp(walkLegs[i], runLegs[i], run);
  p.bob = shoulder * step * lerp(0.015f, 0.05f, run) * std::fabs(std::sin(gaitPhase));
  p.pitch = run * 4.0f * std::cos(gaitPhase);
  if (step < 0.05f) p.bob = shoulder * 0.006f * std::sin(Time::time() * 1.7f);  // breathing
  if (attack >= 0) {
    float a = std::sin(std::fmod(attack, 1.0f) * kTau * 0.5f);
    p.lunge = 0.25f * shoulder * a;
    p.pitch += 10.0f * a;
  }
  if (sinceHit >= 0 && sinceHit < kFlinchTime) {
    // A kick that peaks at once and dies away: pushed off its feet, swaying away, sagging onto
    // its legs braced apart.
    float kick = sinceHit / kFlinchPeak * std::exp(1.0f - sinceHit / kFlinchPeak) * flinch;
    p.jolt = Vec3(away.x, 0, away.y) * (0.15f * shoulder * kick);
    p.roll = -away.x * 12.0f * kick;
    p.pitch += away.y * 8.0f * kick;
    p.bob -= 0.06f * shoulder * kick;
    for (int i = 0; i < 4; ++i) p.legs[i] += (i < 2 ? 14.0f : -14.0f) * kick;
  }
  if (death >= 0) {
    float t = clamp01(death / 0.55f);
    p.fall = t * t;
    for (float& leg : p.legs) leg *= 1.0f - p.fall;
    p.bob *= 1.0f - p.fall;
  }
  return p;
}

void AnimalFigure::ShowDetail(int level) {
  detail = level;
  auto draw = [](Transform* part, std::function<MeshPtr()> mesh) {
    if (MeshRenderer* r = part ? part->GetComponent<MeshRenderer>() : nullptr) r->customMesh = LazyMesh(std::move(mesh));
  };
  std::string k = kind;
  draw(body.get(), [k, level] { return AnimalTorsoMesh(k, level); });
  for (Ref<Transform>& leg : legs) draw(leg.get(), [k, level] { return AnimalLegMesh(k, level); });
}

void AnimalFigure::LateUpdate() {
  // The gait and the pose are only seen (the parts carry no collider): nothing showing, the
  // figure waits, and once shown takes up the gait from how fast the animal goes then.
  if (!Engine::get().presenting()) {
    placed_ = false;
    return;
  }
  float dt = Time::deltaTime();
  Vec3 at = transform().position();
  if (dt > 0 && placed_) {
    Vec3 moved = at - lastPosition_;
    float measured = glm::length(Vec2(moved.x, moved.z)) / dt;
    if (measured > runSpeed * 3.0f) measured = 0;  // a jump of the whole world, not a stride
    speed += (measured - speed) * clamp01(dt * 8.0f);
    float run = clamp01((speed - walkSpeed) / std::max(runSpeed * 0.6f - walkSpeed, 0.1f));
    float stride = shoulder * lerp(1.3f, 2.8f, run);  // ground covered in one cycle
    phase = std::fmod(phase + kTau * speed * dt / std::max(stride, 0.1f), kTau);
  }
  lastPosition_ = at;
  placed_ = true;
  if (const Camera* eye = Camera::main(); eye && !eye->orthographic) {
    int level = shapes::DetailFor(distance(eye->transform().position(), at), eye->fieldOfView, detail);
    if (level != detail) ShowDetail(level);
  }

  const Animation* clips = clips_.get([this] { return GetComponent<Animation>(); });
  if (!animal_) animal_ = GetComponent<Animal>();
  float sinceHit = -1.0f;
  Vec2 away(0);
  if (animal_ && animal_->lastHitTime >= 0) {
    sinceHit = Time::time() - animal_->lastHitTime;
    Vec3 push = transform().InverseTransformDirection(at - animal_->lastHitFrom);
    Vec3 flat = normalizedOrZero(Vec3(push.x, 0, push.z));
    away = Vec2(flat.x, flat.z);
  }
  float attack, death;
  clipsProgress(clips, attack, death);
  Pose p = PoseFor(speed, phase, attack, death, sinceHit, away);
  if (body) {
    // Pitch and sway about the torso's middle, then roll onto the left side about the ground
    // under it.
    Quat pitch = angleAxis(p.pitch, Vec3(1, 0, 0)) * angleAxis(p.roll, Vec3(0, 0, 1)), roll = angleAxis(88.0f * p.fall, Vec3(0, 0, 1));
    Vec3 middle(0, torsoCentre, 0), side(-width * 0.5f, 0, 0);
    Vec3 place = roll * (middle - pitch * middle - side) + side;
    body->setLocalPosition(place + p.jolt + Vec3(0, p.bob - p.fall * width * 0.25f, p.lunge));
    body->setLocalRotation(roll * pitch);
  }
  for (int i = 0; i < 4; ++i)
    if (legs[i]) legs[i]->setLocalRotation(angleAxis(-p.legs[i], Vec3(1, 0, 0)));
}

SH_REFLECT(AnimalFigure) {
  cls.field("speed", &AnimalFigure::speed);
  cls.field("phase", &AnimalFigure::phase);
}

}  // namespace sh
