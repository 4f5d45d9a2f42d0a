#pragma once
// The pose of an animal's body each frame: a gait driven by how fast the animal really moves
// (standing, a walk on diagonal pairs, a bounding run at speed), a lunge while the "attack" clip
// plays and a fall onto its side through the "death" clip of its clip player.
#include "platform/engine/Engine.h"

namespace sh {

class AnimalFigure : public Component {
 public:
  Ref<Transform> body;  // torso, neck, head and tail; the legs hang from it
  Ref<Transform> legs[4];  // front left, front right, back left, back right
  float shoulder = 1.0f, width = 0.4f, torsoCentre = 0.8f;  // from the body plan
  float walkSpeed = 1.5f, runSpeed = 8.0f;                   // from the animal

  // What the pose is made from; kept for tools and tests.
  float speed = 0.0f;  // smoothed ground speed, units a second
  float phase = 0.0f;  // gait cycle, radians

  struct Pose {
    float legs[4]{};  // swing in degrees, forward positive
    float bob = 0, pitch = 0, lunge = 0, fall = 0;
  };
  // The pose for a ground speed, a gait phase and the attack and death clips' progress (-1: not
  // playing).
  Pose PoseFor(float groundSpeed, float gaitPhase, float attack, float death) const;

  void LateUpdate() override;

 private:
  Vec3 lastPosition_{0};
  bool placed_ = false;
};

}  // namespace sh
