#include "platform/kit/PersonBody.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/engine/render/MeshShapes.h"

namespace sh {
using namespace shapes;
using namespace person;

namespace {
const Color kMetal{0.1f, 0.1f, 0.11f, 1};
const Color kWood{0.36f, 0.2f, 0.09f, 1};
const Color kEyes{0.05f, 0.04f, 0.04f, 1};

PersonLook makeLook(int faction) {
  PersonLook l;
  l.skin = {0.5f, 0.33f, 0.22f, 1};
  l.boots = {0.2f, 0.13f, 0.08f, 1};
  switch (faction) {
    case 1:  // rangers: field green with khaki trousers and a bush hat, a scoped rifle
      l.name = "ranger";
      l.shirt = {0.25f, 0.55f, 0.2f, 1};
      l.trousers = {0.42f, 0.37f, 0.24f, 1};
      l.headgearColor = {0.5f, 0.44f, 0.28f, 1};
      l.gear = {0.3f, 0.22f, 0.12f, 1};
      l.headgear = Headgear::BushHat;
      l.gun = HeldGun::ScopedRifle;
      break;
    case 2:  // poachers: a red shirt with rolled sleeves, worn dark trousers, a cap, a bandolier
      l.name = "poacher";
      l.shirt = {0.75f, 0.12f, 0.1f, 1};
      l.trousers = {0.2f, 0.19f, 0.17f, 1};
      l.headgearColor = {0.32f, 0.07f, 0.06f, 1};
      l.gear = {0.3f, 0.2f, 0.1f, 1};
      l.skin = {0.42f, 0.27f, 0.18f, 1};
      l.headgear = Headgear::Cap;
      l.gun = HeldGun::HuntingRifle;
      l.longSleeves = false;
      l.bandolier = true;
      break;
    case 3:  // the band: blue jackets, black trousers, helmets, chest rigs and scarves, assault rifles
      l.name = "bandit";
      l.shirt = {0.15f, 0.3f, 0.8f, 1};
      l.trousers = {0.08f, 0.08f, 0.09f, 1};
      l.boots = {0.05f, 0.05f, 0.05f, 1};
      l.headgearColor = {0.14f, 0.17f, 0.24f, 1};
      l.gear = {0.1f, 0.12f, 0.16f, 1};
      l.headgear = Headgear::Helmet;
      l.gun = HeldGun::AssaultRifle;
      l.chestRig = l.scarf = l.gloves = true;
      break;
    case person::kHunterLook:  // an olive shirt, khaki trousers, a brown bush hat
      l.name = "hunter";
      l.shirt = {0.36f, 0.4f, 0.24f, 1};
      l.trousers = {0.45f, 0.4f, 0.28f, 1};
      l.skin = {0.78f, 0.57f, 0.42f, 1};
      l.headgearColor = {0.45f, 0.33f, 0.2f, 1};
      l.gear = {0.3f, 0.22f, 0.12f, 1};
      l.headgear = Headgear::BushHat;
      break;
    default:
      l.name = "generic";
      l.shirt = {0.5f, 0.5f, 0.5f, 1};
      l.trousers = {0.25f, 0.25f, 0.25f, 1};
      l.headgearColor = {0.35f, 0.35f, 0.35f, 1};
      l.gear = {0.2f, 0.2f, 0.2f, 1};
      break;
  }
  return l;
}

// The shirt, with its pockets (rangers) or the cartridge belt from the left shoulder to the right
// hip (poachers).
Paint shirtPaint(const PersonLook& l) {
  return [l](const Vec3& at) {
    if (l.bandolier) {
      float across = (at.x + 0.18f) * 0.771f + (at.y - 0.52f) * 0.636f;  // from the belt's middle line
      if (std::fabs(across) < 0.035f) return std::fmod(at.y * 40.0f + 8.0f, 1.0f) < 0.45f ? Color{0.7f, 0.55f, 0.2f, 1} : l.gear;
    }
    bool pocket = at.z > 0.05f && at.y > 0.34f && at.y < 0.44f && std::fabs(at.x) > 0.04f && std::fabs(at.x) < 0.14f;
    if (l.name == "ranger" && pocket) return shade(l.shirt, 0.8f);
    return l.shirt;
  };
}

void torso(Mesh& m, const PersonLook& l) {
  Paint shirt = shirtPaint(l), trousers = flat(l.trousers), gear = flat(l.gear);
  ellipsoid(m, {0, 0.02f, 0}, {0.17f, 0.13f, 0.11f}, trousers);      // pelvis
  ellipsoid(m, {0, 0.2f, 0.01f}, {0.16f, 0.16f, 0.105f}, shirt);     // belly
  ellipsoid(m, {0, 0.37f, 0}, {0.195f, 0.21f, 0.12f}, shirt);        // chest
  for (float s : {-1.0f, 1.0f}) ellipsoid(m, {s * 0.18f, 0.5f, 0}, {0.075f, 0.07f, 0.075f}, shirt);  // shoulders
  ellipsoid(m, {0, 0.12f, 0.0f}, {0.168f, 0.03f, 0.112f}, gear);      // belt
  box(m, {0, 0.12f, 0.11f}, {0.06f, 0.045f, 0.01f}, flat({0.6f, 0.55f, 0.4f, 1}));  // its buckle
  tube(m, {0, 0.54f, 0}, kNeck + Vec3(0, 0.02f, 0), 0.05f, 0.045f, flat(l.skin));
  if (l.chestRig)
    for (float x : {-0.09f, 0.0f, 0.09f}) box(m, {x, 0.26f, 0.11f}, {0.075f, 0.12f, 0.05f}, gear);
  if (l.scarf) ellipsoid(m, {0, 0.58f, 0.01f}, {0.075f, 0.04f, 0.07f}, gear);
}

void head(Mesh& m, const PersonLook& l) {
  Paint skin = flat(l.skin), hat = flat(l.headgearColor);
  ellipsoid(m, {0, 0.11f, 0}, {0.092f, 0.112f, 0.102f}, skin);         // skull
  ellipsoid(m, {0, 0.055f, 0.03f}, {0.072f, 0.06f, 0.072f}, skin);     // jaw
  {
    DetailScope small(kDetailLevels - 1);  // a few pixels wide at most
    ellipsoid(m, {0, 0.1f, 0.1f}, {0.018f, 0.03f, 0.024f}, flat(shade(l.skin, 0.9f)));  // nose
    for (float s : {-1.0f, 1.0f}) {
      ellipsoid(m, {s * 0.034f, 0.125f, 0.088f}, {0.013f, 0.011f, 0.01f}, flat(kEyes));
      ellipsoid(m, {s * 0.092f, 0.11f, 0}, {0.016f, 0.03f, 0.022f}, skin);  // ears
    }
  }
  if (l.scarf) ellipsoid(m, {0, 0.06f, 0.035f}, {0.082f, 0.058f, 0.075f}, flat(l.gear));
  switch (l.headgear) {
    case Headgear::BushHat:
      tube(m, {0, 0.16f, -0.005f}, {0, 0.27f, -0.005f}, 0.1f, 0.088f, hat, 14);
      tube(m, {0, 0.165f, -0.005f}, {0, 0.18f, -0.005f}, 0.19f, 0.185f, hat, 18);   // brim
      tube(m, {0, 0.18f, -0.005f}, {0, 0.205f, -0.005f}, 0.102f, 0.1f, flat(shade(l.headgearColor, 0.45f)), 14);  // band
      break;
    case Headgear::Cap:
      ellipsoid(m, {0, 0.165f, -0.005f}, {0.1f, 0.075f, 0.108f}, hat);
      box(m, {0, 0.16f, 0.13f}, {0.15f, 0.014f, 0.09f}, euler(10, 0, 0), hat);  // peak
      break;
    case Headgear::Helmet:
      ellipsoid(m, {0, 0.175f, -0.02f}, {0.12f, 0.085f, 0.125f}, hat);
      tube(m, {0, 0.13f, -0.02f}, {0, 0.14f, -0.02f}, 0.128f, 0.126f, flat(shade(l.headgearColor, 0.7f)), 16);  // rim
      break;
  }
}

// The arms and legs hang from their joints along -y.
void upperArm(Mesh& m, const PersonLook& l) {
  tube(m, {0, 0.02f, 0}, {0, -kUpperArm, 0}, 0.056f, 0.046f, flat(l.shirt), 10, 3);
}

void forearm(Mesh& m, const PersonLook& l) {
  Paint sleeve = l.longSleeves ? flat(l.shirt) : flat(l.skin);
  ellipsoid(m, {0, 0, 0}, {0.047f, 0.047f, 0.047f}, flat(l.shirt));  // elbow
  if (!l.longSleeves) tube(m, {0, 0, 0}, {0, -0.05f, 0}, 0.05f, 0.048f, flat(shade(l.shirt, 0.85f)), 10);  // the rolled cuff
  tube(m, {0, -0.02f, 0}, {0, -kForearm + 0.05f, 0}, 0.043f, 0.034f, sleeve, 10, 3);
  ellipsoid(m, {0, -kForearm, 0.005f}, {0.03f, 0.05f, 0.042f}, flat(l.gloves ? l.gear : l.skin));  // hand
}

// A hand closed round a bar (see person::kWrist): the palm behind and outside the bar, four
// fingers stacked along it curling round its front to the far side, the thumb over the top.
void hand(Mesh& m, const PersonLook& l) {
  Paint skin = flat(l.skin), knuckles = flat(shade(l.skin, 0.9f));
  ellipsoid(m, {0.024f, 0.0f, -0.03f}, {0.017f, 0.043f, 0.042f}, skin);  // palm
  tube(m, {0.018f, 0.0f, -0.05f}, kWrist, 0.026f, 0.024f, skin, 10);       // heel of the hand to the wrist
  DetailScope small(kDetailLevels - 1);  // a finger is a few pixels thick even this close
  for (int f = 0; f < 4; ++f) {
    float y = 0.03f - 0.02f * static_cast<float>(f), r = f == 3 ? 0.0085f : 0.0098f;
    Vec3 knuckle{0.026f, y, 0.006f}, middle{0.012f, y, 0.026f}, tip{-0.014f, y, 0.022f}, end{-0.022f, y, 0.004f};
    ellipsoid(m, knuckle, Vec3(r * 1.25f), knuckles);
    tube(m, knuckle, middle, r, r, skin, 8);
    tube(m, middle, tip, r, r * 0.95f, skin, 8);
    tube(m, tip, end, r * 0.95f, r * 0.85f, skin, 8);
  }
  Vec3 root{0.012f, 0.035f, -0.045f}, joint{-0.006f, 0.045f, -0.012f}, tip{-0.02f, 0.038f, 0.012f};
  tube(m, root, joint, 0.014f, 0.012f, skin, 8);  // thumb
  tube(m, joint, tip, 0.012f, 0.01f, skin, 8);
}

// The same hand for the left side: mirrored across x, its faces turned back outward.
void leftHand(Mesh& m, const PersonLook& l) {
  hand(m, l);
  for (Vec3& p : m.positions) p.x = -p.x;
  for (Vec3& n : m.normals) n.x = -n.x;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) std::swap(m.indices[i + 1], m.indices[i + 2]);
}

// A forearm in its sleeve, buttoned at the cuff, with the wrist bare to where the hand begins.
void sleeve(Mesh& m, const PersonLook& l) {
  const float fore = kViewForearm;
  ellipsoid(m, {0, 0, 0}, Vec3(0.05f), flat(l.shirt));  // elbow
  tube(m, {0, 0, 0}, {0, -fore + 0.07f, 0}, 0.05f, 0.042f, flat(l.shirt), 12, 3);
  tube(m, {0, -fore + 0.075f, 0}, {0, -fore + 0.035f, 0}, 0.044f, 0.043f, flat(shade(l.shirt, 0.8f)), 12);  // cuff
  tube(m, {0, -fore + 0.045f, 0}, {0, -fore, 0}, 0.028f, 0.026f, flat(l.skin), 10);
}

void thigh(Mesh& m, const PersonLook& l) {
  ellipsoid(m, {0, -0.05f, 0}, {0.095f, 0.12f, 0.1f}, flat(l.trousers));
  tube(m, {0, 0, 0}, {0, -kThigh, 0}, 0.09f, 0.062f, flat(l.trousers), 10, 3);
}

void shin(Mesh& m, const PersonLook& l) {
  float sole = kHipHeight - kThigh;  // knee to sole
  ellipsoid(m, {0, 0, 0}, {0.064f, 0.064f, 0.066f}, flat(l.trousers));  // knee
  tube(m, {0, 0, 0}, {0, -sole + 0.16f, 0}, 0.064f, 0.048f, flat(l.trousers), 10, 3);
  tube(m, {0, -sole + 0.18f, 0}, {0, -sole + 0.05f, 0}, 0.05f, 0.052f, flat(l.boots), 10);  // boot top
  box(m, {0, -sole + 0.035f, 0.045f}, {0.1f, 0.07f, 0.26f}, flat(l.boots));                  // foot
  box(m, {0, -sole + 0.006f, 0.045f}, {0.104f, 0.012f, 0.27f}, flat(shade(l.boots, 0.5f)));  // sole
}

// The gun: the muzzle at +0.42 on z, the hands on its grip and fore-end (person::kGripHand,
// kForeHand).
void gun(Mesh& m, const PersonLook& l) {
  Paint metal = flat(kMetal), wood = flat(kWood);
  switch (l.gun) {
    case HeldGun::ScopedRifle:
      box(m, {0, -0.035f, -0.3f}, {0.045f, 0.11f, 0.24f}, euler(-6, 0, 0), wood);  // stock
      box(m, {0, -0.06f, -0.12f}, {0.035f, 0.08f, 0.05f}, euler(15, 0, 0), wood);   // grip
      box(m, {0, 0.0f, -0.06f}, {0.05f, 0.06f, 0.22f}, metal);                      // receiver
      box(m, {0, -0.015f, 0.15f}, {0.05f, 0.05f, 0.22f}, wood);                     // fore-end
      tube(m, {0, 0.01f, 0.04f}, {0, 0.01f, 0.44f}, 0.013f, 0.011f, metal, 8);
      tube(m, {0, 0.07f, -0.12f}, {0, 0.07f, 0.1f}, 0.02f, 0.02f, metal, 10);       // scope
      tube(m, {0, 0.07f, 0.1f}, {0, 0.07f, 0.15f}, 0.02f, 0.028f, metal, 10);
      for (float z : {-0.08f, 0.05f}) box(m, {0, 0.045f, z}, {0.02f, 0.03f, 0.02f}, metal);
      break;
    case HeldGun::HuntingRifle:
      box(m, {0, -0.04f, -0.31f}, {0.045f, 0.12f, 0.24f}, euler(-8, 0, 0), wood);
      box(m, {0, -0.06f, -0.12f}, {0.035f, 0.08f, 0.05f}, euler(15, 0, 0), wood);
      box(m, {0, 0.0f, -0.08f}, {0.045f, 0.055f, 0.16f}, metal);
      box(m, {0, -0.012f, 0.17f}, {0.046f, 0.045f, 0.34f}, wood);                   // full-length fore-end
      tube(m, {0, 0.012f, 0.0f}, {0, 0.012f, 0.44f}, 0.012f, 0.011f, metal, 8);
      box(m, {0, 0.03f, 0.42f}, {0.008f, 0.02f, 0.01f}, metal);                     // front sight
      break;
    case HeldGun::AssaultRifle:
      box(m, {0, -0.02f, -0.3f}, {0.04f, 0.09f, 0.2f}, metal);                      // stock
      box(m, {0, -0.07f, -0.12f}, {0.035f, 0.09f, 0.045f}, euler(18, 0, 0), metal); // pistol grip
      box(m, {0, 0.0f, -0.04f}, {0.055f, 0.08f, 0.3f}, metal);                      // receiver
      box(m, {0, -0.11f, 0.03f}, {0.035f, 0.15f, 0.06f}, euler(-18, 0, 0), metal);  // curved magazine
      tube(m, {0, 0.0f, 0.1f}, {0, 0.0f, 0.3f}, 0.028f, 0.026f, flat({0.22f, 0.2f, 0.18f, 1}), 10);  // handguard
      tube(m, {0, 0.005f, 0.3f}, {0, 0.005f, 0.44f}, 0.012f, 0.012f, metal, 8);
      box(m, {0, 0.06f, -0.04f}, {0.02f, 0.04f, 0.08f}, metal);                     // carry handle
      break;
  }
}

std::mutex& meshLock() {
  static std::mutex m;
  return m;
}
}  // namespace

const PersonLook& PersonLookFor(int faction) {
  static const std::map<int, PersonLook> looks = {{1, makeLook(1)}, {2, makeLook(2)}, {3, makeLook(3)}, {0, makeLook(0)}, {person::kHunterLook, makeLook(person::kHunterLook)}};
  auto it = looks.find(faction);
  return it != looks.end() ? it->second : looks.at(0);
}

Mesh BuildPersonPart(const PersonLook& look, PersonPart part, int detail) {
  DetailScope coarse(detail);
  Mesh m;
  switch (part) {
    case PersonPart::Torso: torso(m, look); break;
    case PersonPart::Head: head(m, look); break;
    case PersonPart::UpperArm: upperArm(m, look); break;
    case PersonPart::Forearm: forearm(m, look); break;
    case PersonPart::Thigh: thigh(m, look); break;
    case PersonPart::Shin: shin(m, look); break;
    case PersonPart::Gun: gun(m, look); break;
    case PersonPart::Hand: hand(m, look); break;
    case PersonPart::LeftHand: leftHand(m, look); break;
    case PersonPart::Sleeve: sleeve(m, look); break;
  }
  return m;
}

MeshPtr PersonMesh(int faction, PersonPart part, int detail) {
  static std::map<std::tuple<std::string, PersonPart, int>, MeshPtr> cache;
  const PersonLook& look = PersonLookFor(faction);
  detail = std::clamp(detail, 0, kDetailLevels - 1);
  std::lock_guard<std::mutex> hold(meshLock());
  MeshPtr& slot = cache[{look.name, part, detail}];
  if (!slot) slot = std::make_shared<const Mesh>(BuildPersonPart(look, part, detail));
  return slot;
}

}  // namespace sh
