#pragma once
// The pose of an NPC's figure: legs, arms, body and the weapon in its hands, posed every frame
// from the clips its clip player is playing ("idle", "walk", "run", "shoot", "death"), blended by
// their weights. The clip player on the same object decides what plays; this only draws it.
#include "platform/engine/Engine.h"

namespace sh {

class Animation;

class NpcFigure : public Component {
 public:
  Ref<Transform> body;      // hips pivot: bobs, leans and falls
  Ref<Transform> legLeft, legRight, armLeft, armRight;
  Ref<Transform> weapon;    // held in both hands
  float bodyHeight = 0.95f; // the hips' rest height

  void LateUpdate() override;

  // A pose: what the clips animate.
  struct Pose {
    float legSwing = 0;  // degrees, left leg forward when positive
    float armSwing = 0;  // degrees
    float bob = 0;       // hips' rise
    float lean = 0;      // degrees forward
    float aim = 0;       // 0 weapon at rest, 1 at the shoulder
    float fall = 0;      // 0 standing, 1 lying
  };
  // The pose of one clip at a time into it (seconds).
  static Pose ClipPose(const std::string& clip, float time, float length);
  // The pose the clip player's states add up to.
  Pose CurrentPose() const;
};

}  // namespace sh
