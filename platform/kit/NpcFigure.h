#pragma once
// The pose of an NPC's figure: hips, legs with their knees, the head, and the arms reaching for
// the gun in its hands, posed every frame from the clips its clip player is playing ("idle",
// "walk", "run", "shoot", "death"), blended by their weights. The clip player on the same object
// decides what plays; this only draws it. The walk and run keep their step to the ground the NPC
// really covers, so the feet do not slide; on the spot they step at the clips' own pace. A shot
// (the NPC attack's, or `lastShotTime`) kicks the weapon back and up in the hands; dying, the
// hands let it fall to the ground and the arms go loose. The figure is drawn coarser the smaller
// the main camera sees it. The hunter's own body in third person is the same figure, told how it
// holds the weapon in hand.
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/kit/PersonBody.h"

namespace sh {

class Animation;
class MeshRenderer;
class NpcAttack;

class NpcFigure : public Component {
 public:
  Ref<Transform> body;  // hips pivot: bobs, leans and falls
  Ref<Transform> head;
  Ref<Transform> legLeft, legRight, kneeLeft, kneeRight;
  Ref<Transform> armLeft, armRight, elbowLeft, elbowRight;
  Ref<Transform> weapon;     // held in both hands
  float bodyHeight = 0.95f;  // the hips' rest height
  // How the weapon is held: where the hands take it (in its own space), where it is carried at
  // rest and at the shoulder (in the hips' space, turned about the shoulders by `aimPitch`
  // degrees up), the least share of the way to the shoulder, and the hand that lets go of it
  // for the belt (0 on the weapon, 1 at the belt).
  Vec3 gripHand = person::kGripHand, foreHand = person::kForeHand;
  Vec3 restAt{0.05f, 0.22f, 0.32f}, aimedAt{0.12f, 0.5f, 0.45f};
  float aimPitch = 0.0f, aimFloor = 0.0f, offHandAway = 0.0f;
  float lastShotTime = -100.0f;  // game time of the last shot (an NPC's attack sets its own)
  float kickBack = 0.05f, kickPitch = 8.0f;  // a shot's kick: metres back, degrees up
  float walkStride = 1.65f, runStride = 2.9f;  // ground covered in one cycle of each gait
  // What draws each part, with the faction whose look it wears and the level of detail shown.
  struct DrawnPart {
    Ref<MeshRenderer> renderer;
    PersonPart part;
  };
  std::vector<DrawnPart> drawnParts;
  int look = 0;
  int detail = 0;
  // Draws every part with the look's meshes at a level of detail (built on first draw).
  void ShowDetail(int level);

  // What the gait is made from; kept for tools and tests.
  float speed = 0.0f;      // smoothed ground speed, units a second
  float gaitPhase = 0.0f;  // cycles of the walk and run, 0..1

  void LateUpdate() override;
  // Places the hips and the weapon where the last late step posed them, when that waited
  // because nothing shows the world (a shot asks for it before it reads the muzzle).
  void settle();

  // A pose: what the clips animate.
  struct Pose {
    float legSwing = 0;  // degrees, left leg forward when positive
    float kneeLeft = 0, kneeRight = 0;  // degrees bent
    float armSwing = 0;  // degrees, arms without a gun
    float bob = 0;       // hips' rise
    float lean = 0;      // degrees forward
    float aim = 0;       // 0 weapon at rest, 1 at the shoulder
    float fall = 0;      // 0 standing, 1 lying
  };
  // The pose of one clip at a time into it (seconds).
  static Pose ClipPose(const std::string& clip, float time, float length);
  // The pose the clip player's states add up to.
  Pose CurrentPose() const;

  // The turns of a shoulder (in its parent's space) and of its elbow (in the upper arm's) that
  // put the hand at `hand`, the elbow bent toward `pole`; an arm hangs along -y at rest. A hand
  // out of reach is reached for with the arm straight.
  struct ArmTurn {
    Quat shoulder, elbow;
  };
  static ArmTurn Reach(const Vec3& shoulder, const Vec3& hand, const Vec3& pole, float upper, float fore);

 private:
  void step(float dt);
  void holdWeapon(const Pose& p, float sinceShot);
  void reachForWeapon(const Pose& p);
  Vec3 lastPosition_{0};
  bool placed_ = false, shooterLooked_ = false;
  Ref<NpcAttack> shooter_;  // the NPC's attack, when the figure has one
  struct Owed {
    Pose pose;
    float sinceShot = 0;
    bool due = false;
  } owed_;  // the hips' and weapon's pose not placed yet
  const Animation* clips() const;  // the clip player, looked for again after a change of the scene
  KeptWhileUnchanged<Animation*> clips_;
};

// Builds a person on `model` (the object carrying the clip player): the hips with the torso, the
// head, arms and legs, each drawn with the look's part, and the weapon's joint in the hands (drawn
// with the look's gun when `lookGun`), with the clip player's clips ("idle", "walk" and "run"
// under the attack and death clips) and the figure posing them.
NpcFigure& BuildPersonFigure(GameObject& model, int look, bool lookGun);

}  // namespace sh
