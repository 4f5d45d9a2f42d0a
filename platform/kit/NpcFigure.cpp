#include "platform/kit/NpcFigure.h"

#include <cmath>

#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/MeshShapes.h"
#include "platform/engine/render/Renderer.h"
#include "platform/kit/NpcAttack.h"

namespace sh {
namespace {
constexpr float kTau = 6.2831853f;

NpcFigure::Pose mix(const NpcFigure::Pose& a, const NpcFigure::Pose& b, float t) {
  return {lerp(a.legSwing, b.legSwing, t), lerp(a.kneeLeft, b.kneeLeft, t), lerp(a.kneeRight, b.kneeRight, t),
          lerp(a.armSwing, b.armSwing, t), lerp(a.bob, b.bob, t),           lerp(a.lean, b.lean, t),
          lerp(a.aim, b.aim, t),           lerp(a.fall, b.fall, t)};
}

// The clips a figure knows, told apart by length first (a figure asks every frame).
enum class Clip { Other, Idle, Walk, Run, Shoot, Death };
Clip clipOf(const std::string& name) {
  switch (name.size()) {
    case 3: return name == "run" ? Clip::Run : Clip::Other;
    case 4: return name == "idle" ? Clip::Idle : name == "walk" ? Clip::Walk : Clip::Other;
    case 5: return name == "shoot" ? Clip::Shoot : name == "death" ? Clip::Death : Clip::Other;
    default: return Clip::Other;
  }
}

bool moving(Clip clip) { return clip == Clip::Walk || clip == Clip::Run; }

NpcFigure::Pose clipPose(Clip clip, float time, float length);

// The shortest turn from one unit direction to another.
Quat turnBetween(const Vec3& from, const Vec3& to) {
  float d = glm::dot(from, to);
  if (d < -0.9999f) return angleAxis(180.0f, std::fabs(from.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1));
  return glm::normalize(Quat(1.0f + d, glm::cross(from, to)));
}
}  // namespace

NpcFigure::Pose NpcFigure::ClipPose(const std::string& clip, float time, float length) { return clipPose(clipOf(clip), time, length); }

namespace {
NpcFigure::Pose clipPose(Clip clip, float time, float length) {
  float phase = length > 0 ? std::fmod(time, length) / length : 0.0f;
  float s = std::sin(phase * kTau), c = std::cos(phase * kTau);
  NpcFigure::Pose p;
  if (clip == Clip::Idle) {
    p.armSwing = 2.0f * s;
    p.bob = 0.01f * s;
    p.aim = 0.25f;
    p.kneeLeft = p.kneeRight = 3.0f;
  } else if (clip == Clip::Walk) {
    // A knee bends most as its leg swings through under the body.
    p.legSwing = 28.0f * s;
    p.kneeLeft = 5.0f + 35.0f * std::max(0.0f, c);
    p.kneeRight = 5.0f + 35.0f * std::max(0.0f, -c);
    p.armSwing = -6.0f * s;
    p.bob = 0.03f * std::fabs(s);
    p.lean = 4.0f;
    p.aim = 0.3f;
  } else if (clip == Clip::Run) {
    p.legSwing = 42.0f * s;
    p.kneeLeft = 15.0f + 75.0f * std::max(0.0f, c);
    p.kneeRight = 15.0f + 75.0f * std::max(0.0f, -c);
    p.armSwing = -10.0f * s;
    p.bob = 0.07f * std::fabs(s);
    p.lean = 14.0f;
    p.aim = 0.2f;
  } else if (clip == Clip::Shoot) {
    float t = clamp01(length > 0 ? time / length : 1.0f);
    p.aim = 1.0f;
    p.lean = -6.0f * std::exp(-8.0f * t) + 2.0f;  // the kick of the shot, then steady
    p.kneeLeft = p.kneeRight = 10.0f;
  } else if (clip == Clip::Death) {
    float t = clamp01(length > 0 ? time / length : 1.0f);
    p.fall = t * t;
    p.aim = 0.2f * (1.0f - t);
    p.legSwing = 10.0f * t;
    p.kneeLeft = p.kneeRight = 45.0f * t * (1.0f - t) + 10.0f * t;  // the knees give, then lie
  }
  return p;
}
}  // namespace

NpcFigure::Pose NpcFigure::CurrentPose() const {
  const Animation* clips = this->clips();
  if (!clips) return {};
  // The movement clips blend by weight and step with the figure's gait; the attack and death
  // clips play over them.
  Pose base;
  float baseWeight = 0;
  for (const auto& s : clips->states()) {
    if (!s->enabled || s->weight <= 0 || s->layer >= 0) continue;
    Clip clip = clipOf(s->name);
    Pose p = clipPose(clip, moving(clip) ? gaitPhase * s->length : s->time, s->length);
    baseWeight += s->weight;
    base = mix(base, p, s->weight / baseWeight);
  }
  if (baseWeight <= 0) base = clipPose(Clip::Idle, 0, 1);
  for (const auto& s : clips->states())
    if (s->enabled && s->weight > 0 && s->layer >= 0) base = mix(base, clipPose(clipOf(s->name), s->time, s->length), s->weight);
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

const Animation* NpcFigure::clips() const {
  return clips_.get([this] { return GetComponent<Animation>(); });
}

void NpcFigure::step(float dt) {
  Vec3 at = transform().position();
  if (Engine::get().presenting())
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
  const Animation* clips = this->clips();
  if (!clips || dt <= 0) return;
  // The pace: the clips' own on the spot, the ground covered over the stride once under way.
  float weight = 0, pace = 0, stride = 0;
  for (const auto& s : clips->states()) {
    if (!s->enabled || !(s->weight > 0) || !(s->length > 0)) continue;
    Clip clip = clipOf(s->name);
    if (!moving(clip)) continue;
    weight += s->weight;
    pace += s->weight / s->length;
    stride += s->weight * (clip == Clip::Walk ? walkStride : runStride);
  }
  if (weight <= 0) return;
  pace = lerp(pace / weight, speed / std::max(stride / weight, 0.1f), clamp01(speed / 0.5f));
  gaitPhase = std::fmod(gaitPhase + pace * dt, 1.0f);
}

void NpcFigure::LateUpdate() {
  bool shown = Engine::get().presenting();
  if (!shooterLooked_) {
    shooter_ = GetComponentInParent<NpcAttack>();
    if (shooter_) shooter_->figure = this;
    shooterLooked_ = true;
  }
  // Nothing showing, a figure without a shot to aim (the hunter's own body) poses nothing anyone
  // reads; it takes up its gait afresh once shown.
  if (!shown && !shooter_) {
    placed_ = false;
    return;
  }
  step(Time::deltaTime());
  if (const NpcAttack* attack = shooter_.get()) lastShotTime = attack->lastFireTime;
  float sinceShot = Time::time() - lastShotTime;
  Pose p = CurrentPose();
  p.aim = std::max(p.aim, aimFloor * (1.0f - p.fall));
  if (!shown) {
    // The hips and the weapon carry the muzzle the shots leave from: their pose is kept as of
    // this moment and placed when a shot asks for the muzzle (`settle`).
    owed_ = {p, sinceShot, true};
    return;
  }
  owed_.due = false;
  holdWeapon(p, sinceShot);
  // The legs stay under the hips as the body leans; they follow it down as it falls.
  if (legLeft) legLeft->setLocalRotation(euler(-p.legSwing - p.lean, 0, 0));
  if (legRight) legRight->setLocalRotation(euler(p.legSwing - p.lean, 0, 0));
  if (kneeLeft) kneeLeft->setLocalRotation(euler(p.kneeLeft, 0, 0));
  if (kneeRight) kneeRight->setLocalRotation(euler(p.kneeRight, 0, 0));
  if (head) head->setLocalRotation(euler(12.0f * p.aim - 0.6f * p.lean * (1.0f - p.fall) - 0.6f * aimPitch * (1.0f - p.fall), 0, 0));
  reachForWeapon(p);
}

void NpcFigure::settle() {
  if (!owed_.due) return;
  owed_.due = false;
  holdWeapon(owed_.pose, owed_.sinceShot);
}

// The hips at the pose's height and lean, and the weapon between the carry and the shoulder,
// turned about the shoulders with the aim and kicked by a shot `since` seconds ago; dying, it drops
// from the hands to lie on the ground beside the body.
void NpcFigure::holdWeapon(const Pose& p, float since) {
  if (body) {
    body->setLocalPosition(Vec3(0, bodyHeight * (1.0f - 0.8f * p.fall) + p.bob, 0));
    body->setLocalRotation(euler(p.lean - 85.0f * p.fall, 0, 0));
  }
  if (!weapon) return;
  float aim = p.aim;
  float kick = since >= 0.0f && since < 0.6f ? std::exp(-since * 12.0f) * std::min(1.0f, since * 60.0f + 0.3f) : 0.0f;
  Quat turn = euler(lerp(35.0f, 0.0f, aim) - kickPitch * kick, lerp(-25.0f, 0.0f, aim), 0);
  Vec3 at = lerp(restAt, aimedAt, aim) + turn * Vec3(0, 0, -kickBack * kick);
  Vec3 pivot(0, person::kShoulder.y, 0);
  Quat pitch = euler(-aimPitch, 0, 0);
  at = pivot + pitch * (at - pivot);
  turn = pitch * turn;
  float drop = clamp01((p.fall - 0.15f) / 0.6f);
  if (drop > 0.0f && body) {
    // On the ground by the right hand, on its side, in the figure's own space, then in the hips'.
    Quat hips = body->localRotation();
    Vec3 ground = glm::inverse(hips) * (Vec3(0.45f, 0.04f, 0.35f) - body->localPosition());
    Quat lying = glm::inverse(hips) * euler(0, 70.0f, 90.0f);
    float t = drop * drop;
    at = lerp(at, ground, t);
    turn = glm::slerp(turn, lying, t);
  }
  weapon->setLocalPosition(at);
  weapon->setLocalRotation(turn);
}

// The hands hold the weapon, one on its grip and one under its fore-end, the elbows down and
// out, the shoulder under the fore-end coming forward as it comes up; the off hand goes to the
// belt when asked; dying, the arms let go and go loose; without a weapon the arms swing.
void NpcFigure::reachForWeapon(const Pose& p) {
  struct Arm {
    Ref<Transform>& shoulder;
    Ref<Transform>& elbow;
    float side;
    Vec3 held, pole, reach;
    float away;
  };
  Arm arms[] = {{armRight, elbowRight, 1.0f, gripHand, Vec3(0.35f, -1.0f, -0.4f), Vec3(0), 0.0f},
                {armLeft, elbowLeft, -1.0f, foreHand, Vec3(-0.3f, -1.0f, -0.2f), Vec3(0.03f, 0, 0.07f), offHandAway}};
  float loose = clamp01((p.fall - 0.1f) / 0.4f);
  for (Arm& arm : arms) {
    if (!arm.shoulder) continue;
    Vec3 shoulder = person::kShoulder * Vec3(arm.side, 1, 1) + arm.reach * p.aim;
    arm.shoulder->setLocalPosition(shoulder);
    Quat swing = euler(arm.side * p.armSwing - 10.0f, 0, arm.side * 6.0f), bent = euler(-15.0f, 0, 0);
    if (weapon && arm.elbow) {
      Vec3 hand = weapon->localPosition() + weapon->localRotation() * arm.held;
      if (arm.away > 0.0f) hand = lerp(hand, Vec3(arm.side * 0.12f, 0.1f, 0.14f), clamp01(arm.away));
      // A long gun's far hand draws its shoulder forward a little, as the chest turns into it.
      float far = distance(shoulder, hand), reach = person::kUpperArm + person::kForearm - 0.005f;
      if (far > reach) shoulder += (hand - shoulder) * (std::min(far - reach, 0.1f) / far);
      arm.shoulder->setLocalPosition(shoulder);
      ArmTurn turn = Reach(shoulder, hand, arm.pole, person::kUpperArm, person::kForearm);
      // Falling, the arms fly out from the body and lie splayed.
      Quat flung = euler(-25.0f, 0, arm.side * 75.0f), slack = euler(-25.0f, 0, 0);
      swing = glm::slerp(turn.shoulder, flung, loose);
      bent = glm::slerp(turn.elbow, slack, loose);
    }
    arm.shoulder->setLocalRotation(swing);
    if (arm.elbow) arm.elbow->setLocalRotation(bent);
  }
}

namespace {
// A joint of the figure drawn with its part of the look (the figure gives it its shared mesh).
Transform& joint(const std::string& name, Transform& parent, const Vec3& at, NpcFigure* figure, PersonPart drawn) {
  GameObject& g = GameObject::Create(name, &parent);
  g.setLayer(parent.gameObject().layer());
  g.transform().setLocalPosition(at);
  if (figure) {
    MeshRenderer& r = g.AddComponent<MeshRenderer>();
    r.mesh = MeshKind::Custom;
    figure->drawnParts.push_back({&r, drawn});
  }
  return g.transform();
}
}  // namespace

NpcFigure& BuildPersonFigure(GameObject& model, int look, bool lookGun) {
  Animation& clips = model.AddComponent<Animation>();
  clips.playAutomatically = false;
  clips.AddClip("idle", 2.4f, WrapMode::Loop);
  clips.AddClip("walk", 1.1f, WrapMode::Loop);
  clips.AddClip("run", 0.65f, WrapMode::Loop);
  clips.AddClip("shoot", 0.45f, WrapMode::Once);
  clips.AddClip("death", 0.9f, WrapMode::ClampForever);
  for (const char* moving : {"idle", "walk", "run"}) clips.state(moving)->layer = -1;
  NpcFigure& figure = model.AddComponent<NpcFigure>();
  figure.bodyHeight = person::kHipHeight;
  figure.look = look;
  Transform& hips = joint("Hips", model.transform(), Vec3(0, figure.bodyHeight, 0), nullptr, PersonPart::Torso);
  figure.body = &hips;
  joint("Torso", hips, Vec3(0), &figure, PersonPart::Torso);
  figure.head = &joint("Head", hips, person::kNeck, &figure, PersonPart::Head);
  for (float side : {-1.0f, 1.0f}) {
    std::string name = side < 0 ? "Left" : "Right";
    Vec3 mirror(side, 1, 1);
    Transform& arm = joint("Arm" + name, hips, person::kShoulder * mirror, &figure, PersonPart::UpperArm);
    Transform& elbow = joint("Elbow" + name, arm, Vec3(0, -person::kUpperArm, 0), &figure, PersonPart::Forearm);
    Transform& leg = joint("Leg" + name, hips, person::kHip * mirror, &figure, PersonPart::Thigh);
    Transform& knee = joint("Knee" + name, leg, Vec3(0, -person::kThigh, 0), &figure, PersonPart::Shin);
    (side < 0 ? figure.armLeft : figure.armRight) = &arm;
    (side < 0 ? figure.elbowLeft : figure.elbowRight) = &elbow;
    (side < 0 ? figure.legLeft : figure.legRight) = &leg;
    (side < 0 ? figure.kneeLeft : figure.kneeRight) = &knee;
  }
  figure.weapon = &joint("Rifle", hips, figure.restAt, lookGun ? &figure : nullptr, PersonPart::Gun);
  figure.ShowDetail(0);
  return figure;
}

SH_REFLECT(NpcFigure) {
  cls.field("bodyHeight", &NpcFigure::bodyHeight);
  cls.field("speed", &NpcFigure::speed);
  cls.field("gaitPhase", &NpcFigure::gaitPhase);
}

}  // namespace sh
