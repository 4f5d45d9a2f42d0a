#pragma once
// The drawn body of an NPC, a person built from a small parametric plan per faction look: hips
// and torso, a head with its hat, cap or helmet, upper arms and forearms with the hands, thighs
// and shins with the boots, and the gun in the hands. Each part is one mesh in the space of the
// joint it turns about, built once per look on first draw and shared by every NPC of the look.
// The figure stands on its feet at the origin, facing +z.
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/render/Color.h"
#include "platform/engine/render/Mesh.h"

namespace sh {

enum class Headgear { BushHat, Cap, Helmet };
enum class HeldGun { ScopedRifle, HuntingRifle, AssaultRifle };
// Hand, LeftHand and Sleeve are for a close view (the hunter's own arms on the weapon in view): a
// hand closed round a bar and a forearm in its sleeve without the hand.
enum class PersonPart { Torso, Head, UpperArm, Forearm, Thigh, Shin, Gun, Hand, LeftHand, Sleeve };

struct PersonLook {
  std::string name;  // "ranger", "poacher", "bandit"; "generic" for any other faction
  Color shirt, trousers, boots, skin;
  Color headgearColor, gear;  // gear: belt, bandolier, chest rig, scarf
  Headgear headgear = Headgear::Cap;
  HeldGun gun = HeldGun::HuntingRifle;
  bool longSleeves = true;
  bool bandolier = false;  // a cartridge belt across the chest
  bool chestRig = false;   // magazine pouches on the chest
  bool scarf = false;      // a cloth over the mouth and chin
  bool gloves = false;
};

// The joints of the body and its limb lengths, shared by the builder and the figure's posing.
// Positions are in the hips' space unless said otherwise.
namespace person {
inline constexpr float kHipHeight = 0.95f;                        // the hips above the soles
inline const Vec3 kShoulder{0.2f, 0.52f, 0.0f};                  // the right one; x mirrored
inline const Vec3 kNeck{0.0f, 0.64f, 0.01f};                     // where the head turns
inline const Vec3 kHip{0.1f, 0.0f, 0.0f};                        // the right leg's joint
inline constexpr float kUpperArm = 0.3f, kForearm = 0.3f;        // shoulder to elbow, elbow to palm
inline constexpr float kThigh = 0.45f;                           // hip to knee; the shin reaches the sole
// Where the hands hold the gun, in the gun's space (its barrel along +z, the muzzle at 0.42).
inline const Vec3 kGripHand{0.0f, -0.07f, -0.1f}, kForeHand{0.0f, -0.04f, 0.06f};
// A close view's hand: closed round a bar along its y axis through its origin, the fingers
// wrapping it from the front (+z), the back of the hand outward (+x for the right hand, -x for the
// left), the wrist behind at kWrist (x mirrored for the left hand). A sleeve runs from the elbow
// to the wrist, kViewForearm long, along -y.
inline const Vec3 kWrist{0.012f, 0.0f, -0.075f};
inline constexpr float kViewForearm = 0.3f;
// The hunter's own look (the player's body and hands), by this number in place of a faction.
inline constexpr int kHunterLook = -1;
}  // namespace person

// The look of a faction's NPCs: 1 rangers, 2 poachers, 3 the band, person::kHunterLook the hunter
// in olive with a bush hat; any other faction a generic grey look.
const PersonLook& PersonLookFor(int faction);
// The shared mesh of one part of a faction's look at a level of detail (0 finest, up to
// shapes::kDetailLevels - 1 for figures seen from afar), built on the first call for it.
MeshPtr PersonMesh(int faction, PersonPart part, int detail = 0);
// The mesh of a part of a look, made fresh (tests and tools).
Mesh BuildPersonPart(const PersonLook& look, PersonPart part, int detail = 0);

}  // namespace sh
