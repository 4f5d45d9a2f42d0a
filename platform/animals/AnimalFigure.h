#pragma once
// The pose of an animal's body each frame: a gait driven by how fast the animal really moves
// (standing, a walk on diagonal pairs, a bounding run at speed), a lunge while the "attack" clip
// plays, a fall onto its side through the "death" clip of its clip player, and a short jolt away
// from each hit it lives through, as hard as its kind flinches. The body is drawn coarser the
// smaller the main camera sees it.
#include "platform/engine/Engine.h"

namespace sh {

class Animal;
class Animation;

class AnimalFigure : public Component {
 public:
  Ref<Transform> body;  // torso, neck, head and tail; the legs hang from it
  Ref<Transform> legs[4];  // front left, front right, back left, back right
  float shoulder = 1.0f, width = 0.4f, torsoCentre = 0.8f;  // from the body plan
  float walkSpeed = 1.5f, runSpeed = 8.0f;                   // from the animal
  float flinch = 1.0f;                                       // from the body plan
  std::string kind;  // whose meshes it is drawn with
  int detail = 0;    // the level of detail it is drawn at

  // What the pose is made from; kept for tools and tests.
  float speed = 0.0f;  // smoothed ground speed, units a second
  float phase = 0.0f;  // gait cycle, radians

  struct Pose {
    float legs[4]{};  // swing in degrees, forward positive
    float bob = 0, pitch = 0, lunge = 0, fall = 0;
    Vec3 jolt{0};    // the flinch's push, in the animal's space
    float roll = 0;  // the flinch's sway, degrees
  };
  // The pose for a ground speed, a gait phase, the attack and death clips' progress (-1: not
  // playing), and the seconds since a hit it lived through (-1: none) pushing it toward `away`
  // (a unit direction on the ground, in the animal's space).
  Pose PoseFor(float groundSpeed, float gaitPhase, float attack, float death, float sinceHit = -1.0f,
               Vec2 away = Vec2(0)) const;

  void LateUpdate() override;

  // Draws the body and legs with the kind's meshes at a level of detail (built on first draw).
  void ShowDetail(int level);

 private:
  Vec3 lastPosition_{0};
  bool placed_ = false;
  Ref<Animal> animal_;
  KeptWhileUnchanged<Animation*> clips_;  // the clip player, looked for again after a change of the scene
};

}  // namespace sh
