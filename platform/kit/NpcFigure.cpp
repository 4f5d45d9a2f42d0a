#include "platform/kit/NpcFigure.h"

#include <cmath>

#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/MeshShapes.h"
#include "platform/engine/render/Renderer.h"

namespace sh {
namespace {
constexpr float kTau = 6.2831853f;

NpcFigure::Pose mix(const NpcFigure::Pose& a, const NpcFigure::Pose& b, float t) {
  return {lerp(a.legSwing, b.legSwing, t), lerp(a.kneeLeft, b.kneeLeft, t), lerp(a.kneeRight, b.kneeRight, t),
          lerp(a.armSwing, b.armSwing, t), lerp(a.bob, b.bob, t),           lerp(a.lean, b.lean, t),
          lerp(a.aim, b.aim, t),           lerp(a.fall, b.fall, t)};
}

bool moving(const std::string& clip) { return clip == "walk" || clip == "run"; }

// The shortest turn from one unit direction to another.
Quat turnBetween(const Vec3& from, const Vec3& to) {
  float d = glm::dot(from, to);
  if (d < -0.9999f) return angleAxis(180.0f, std::fabs(from.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1));
  return glm::normalize(Quat(1.0f + d, glm::cross(from, to)));
}
}  // namespace

NpcFigure::Pose NpcFigure::ClipPose(const std::string& clip, float time, float length) {
  float phase = length > 0 ? std::fmod(time, length) / length : 0.0f;
  float s = std::sin(phase * kTau), c = std::cos(phase * kTau);
  Pose p;
  if (clip == "idle") {
    p.armSwing = 2.0f * s;
    p.bob = 0.01f * s;
    p.aim = 0.25f;
    p.kneeLeft = p.kneeRight = 3.0f;
  } else if (clip == "walk") {
    // A knee bends most as its leg swings through under the body.
    p.legSwing = 28.0f * s;
    p.kneeLeft = 5.0f + 35.0f * std::max(0.0f, c);
    p.kneeRight = 5.0f + 35.0f * std::max(0.0f, -c);
    p.armSwing = -6.0f * s;
    p.bob = 0.03f * std::fabs(s);
    p.lean = 4.0f;
    p.aim = 0.3f;
  } else if (clip == "run") {
    p.legSwing = 42.0f * s;
    p.kneeLeft = 15.0f + 75.0f * std::max(0.0f, c);
    p.kneeRight = 15.0f + 75.0f * std::max(0.0f, -c);
    p.armSwing = -10.0f * s;
    p.bob = 0.07f * std::fabs(s);
    p.lean = 14.0f;
    p.aim = 0.2f;
  } else if (clip == "shoot") {
    float t = clamp01(length > 0 ? time / length : 1.0f);
    p.aim = 1.0f;
    p.lean = -6.0f * std::exp(-8.0f * t) + 2.0f;  // the kick of the shot, then steady
    p.kneeLeft = p.kneeRight = 10.0f;
  } else if (clip == "death") {
    float t = clamp01(length > 0 ? time / length : 1.0f);
    p.fall = t * t;
    p.aim = 0.2f * (1.0f - t);
    p.legSwing = 10.0f * t;
    p.kneeLeft = p.kneeRight = 45.0f * t * (1.0f - t) + 10.0f * t;  // the knees give, then lie
  }
  return p;
}

NpcFigure::Pose NpcFigure::CurrentPose() const {
  const Animation* clips = GetComponent<Animation>();
  if (!clips) return {};
  // The movement clips blend by weight and step with the figure's gait; the attack and death
  // clips play over them.
  Pose base;
  float baseWeight = 0;
  for (const auto& s : clips->states()) {
    if (!s->enabled || s->weight <= 0 || s->layer >= 0) continue;
    Pose p = ClipPose(s->name, moving(s->name) ? gaitPhase * s->length : s->time, s->length);
    baseWeight += s->weight;
    base = mix(base, p, s->weight / baseWeight);
  }
  if (baseWeight <= 0) base = ClipPose("idle", 0, 1);
  for (const auto& s : clips->states())
    if (s->enabled && s->weight > 0 && s->layer >= 0) base = mix(base, ClipPose(s->name, s->time, s->length), s->weight);
  return base;
}

NpcFigure::ArmTurn NpcFigure::Reach(const Vec3& shoulder, const Vec3& hand, const Vec3& pole, float upper, float fore) {
  Vec3 to = hand - shoulder;
  float far = glm::length(to);
  Vec3 dir = far > 1e-5f ? to / far : Vec3(0, -1, 0);
  // The elbow sits on the circle where the two bones meet, on the pole's side.
  float d = std::clamp(far, std::fabs(upper - fore) + 1e-4f, upper + fore - 1e-4f);
  float along = (upper * upper - fore * fore + d * d) / (2.0f * d);
  float out = std::sqrt(std::max(0.0f, upper * upper - along * along));
  Vec3 side = normalizedOrZero(pole - dir * glm::dot(pole, dir));
  if (side == Vec3(0)) side = normalizedOrZero(glm::cross(dir, Vec3(1, 0, 0)));
  Vec3 elbow = shoulder + dir * along + side * out;
  ArmTurn turn;
  turn.shoulder = turnBetween(Vec3(0, -1, 0), normalizedOrZero(elbow - shoulder));
  Vec3 forearm = glm::inverse(turn.shoulder) * normalizedOrZero(shoulder + dir * d - elbow);
  turn.elbow = turnBetween(Vec3(0, -1, 0), forearm);
  return turn;
}

void NpcFigure::ShowDetail(int level) {
  detail = level;
  for (DrawnPart& d : drawnParts)
    if (d.renderer) {
      int faction = look;
      PersonPart part = d.part;
      d.renderer->customMesh = LazyMesh(std::function<MeshPtr()>([faction, part, level] { return PersonMesh(faction, part, level); }));
    }
}

void NpcFigure::step(float dt) {
  Vec3 at = transform().position();
  if (const Camera* eye = Camera::main(); eye && !eye->orthographic) {
    int level = shapes::DetailFor(distance(eye->transform().position(), at), eye->fieldOfView, detail);
    if (level != detail) ShowDetail(level);
  }
  if (dt > 0 && placed_) {
    float measured = glm::length(Vec2(at.x - lastPosition_.x, at.z - lastPosition_.z)) / dt;
    if (measured > runStride * 8.0f) measured = 0;  // a jump of the whole world, not a stride
    speed += (measured - speed) * clamp01(dt * 8.0f);
  }
  lastPosition_ = at;
  placed_ = true;
  const Animation* clips = GetComponent<Animation>();
  if (!clips || dt <= 0) return;
  // The pace: the clips' own on the spot, the ground covered over the stride once under way.
  float weight = 0, pace = 0, stride = 0;
  for (const auto& s : clips->states())
    if (s->enabled && s->weight > 0 && moving(s->name) && s->length > 0) {
      weight += s->weight;
      pace += s->weight / s->length;
      stride += s->weight * (s->name == "walk" ? walkStride : runStride);
    }
  if (weight <= 0) return;
  pace = lerp(pace / weight, speed / std::max(stride / weight, 0.1f), clamp01(speed / 0.5f));
  gaitPhase = std::fmod(gaitPhase + pace * dt, 1.0f);
}

void NpcFigure::LateUpdate() {
  step(Time::deltaTime());
  Pose p = CurrentPose();
  if (body) {
    body->setLocalPosition(Vec3(0, bodyHeight * (1.0f - 0.8f * p.fall) + p.bob, 0));
    body->setLocalRotation(euler(p.lean - 85.0f * p.fall, 0, 0));
  }
  // The legs stay under the hips as the body leans; they follow it down as it falls.
  if (legLeft) legLeft->setLocalRotation(euler(-p.legSwing - p.lean, 0, 0));
  if (legRight) legRight->setLocalRotation(euler(p.legSwing - p.lean, 0, 0));
  if (kneeLeft) kneeLeft->setLocalRotation(euler(p.kneeLeft, 0, 0));
  if (kneeRight) kneeRight->setLocalRotation(euler(p.kneeRight, 0, 0));
  if (head) head->setLocalRotation(euler(12.0f * p.aim - 0.6f * p.lean * (1.0f - p.fall), 0, 0));
  if (weapon) {
    weapon->setLocalPosition(lerp(Vec3(0.05f, 0.22f, 0.32f), Vec3(0.12f, 0.5f, 0.45f), p.aim));
    weapon->setLocalRotation(euler(lerp(35.0f, 0.0f, p.aim), lerp(-25.0f, 0.0f, p.aim), 0));
  }
  // The hands hold the gun, one on its grip and one under its fore-end, the elbows down and out;
  // without a gun the arms swing.
  // The shoulder under the fore-end comes forward as the gun comes up.
  struct Arm {
    Ref<Transform>& shoulder;
    Ref<Transform>& elbow;
    float side;
    Vec3 held, pole, reach;
  };
  Arm arms[] = {{armRight, elbowRight, 1.0f, person::kGripHand, Vec3(0.35f, -1.0f, -0.4f), Vec3(0)},
                {armLeft, elbowLeft, -1.0f, person::kForeHand, Vec3(-0.3f, -1.0f, -0.2f), Vec3(0.03f, 0, 0.07f)}};
  for (Arm& arm : arms) {
    if (!arm.shoulder) continue;
    Vec3 shoulder = person::kShoulder * Vec3(arm.side, 1, 1) + arm.reach * p.aim;
    arm.shoulder->setLocalPosition(shoulder);
    if (weapon && arm.elbow) {
      Vec3 hand = weapon->localPosition() + weapon->localRotation() * arm.held;
      ArmTurn turn = Reach(shoulder, hand, arm.pole, person::kUpperArm, person::kForearm);
      arm.shoulder->setLocalRotation(turn.shoulder);
      arm.elbow->setLocalRotation(turn.elbow);
    } else {
      arm.shoulder->setLocalRotation(euler(arm.side * p.armSwing - 10.0f, 0, arm.side * 6.0f));
      if (arm.elbow) arm.elbow->setLocalRotation(euler(-15.0f, 0, 0));
    }
  }
}

SH_REFLECT(NpcFigure) {
  cls.field("bodyHeight", &NpcFigure::bodyHeight);
  cls.field("speed", &NpcFigure::speed);
  cls.field("gaitPhase", &NpcFigure::gaitPhase);
}

}  // namespace sh
