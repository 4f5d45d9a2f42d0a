/*
 * Turns a weapon's name into a plan of dimensions, colours, timings and reload steps, and from
 * that plan builds the meshes, hand positions, action movement and reload sound. A caller's name
 * goes through WeaponPlanFor first, and the plan's own name then keys the caches, so unknown
 * weapons share the generic entries. The hold and port methods work out again, from the same plan
 * values, the places where BuildWeapon and its helpers put the parts, so a change of shape in one
 * has to be made in the other. The plans stay unchanged once built; the mesh caches and the record
 * of reported names share one mutex.
 */
#include "platform/kit/WeaponModel.h"

#include <cmath>
#include <map>
#include <mutex>
#include <set>

#include "platform/engine/Log.h"
#include "platform/engine/MadeOnce.h"
#include "platform/engine/render/MeshShapes.h"

namespace sh {
namespace {
constexpr float kPi = 3.14159265f;

using shapes::shade;

// The parts in one colour each.
void box(Mesh& m, const Vec3& at, const Vec3& size, const Quat& turn, const Color& c) { shapes::box(m, at, size, turn, shapes::flat(c)); }
void box(Mesh& m, const Vec3& at, const Vec3& size, const Color& c) { shapes::box(m, at, size, shapes::flat(c)); }
void cylinder(Mesh& m, const Vec3& a, const Vec3& b, float ra, float rb, const Color& c, const Color& cap) { shapes::rod(m, a, b, ra, rb, c, cap); }
void cylinder(Mesh& m, const Vec3& a, const Vec3& b, float r, const Color& c) { shapes::rod(m, a, b, r, r, c, c); }

// A positive angle tips +y toward +z, so a part hanging down from its top swings back toward the
// butt. The curved magazine passes negative angles to swing forward instead.
Quat pitched(float degrees) { return angleAxis(degrees, Vec3(1, 0, 0)); }

// The butt stock behind the receiver: a wrist that drops toward the butt, the butt itself and a
// dark pad.
void stock(Mesh& m, const WeaponPlan& p, float bore) {
  // A plan without a stock, such as the pistol's, sets the length to 0 and gets neither wrist,
  // butt nor pad.
  if (p.stockLength <= 0) return;
  float rear = p.receiverRear;
  // Wrist and butt split the length 40 to 60: the Rifle's 0.34 gives a wrist of 0.136 and a butt
  // of 0.204, placed end to end behind the receiver.
  float wristLength = p.stockLength * 0.4f;
  float dropAngle = std::atan2(p.stockDrop, p.stockLength) * kRad2Deg;
  Vec3 wristAt(0, bore - p.receiverHeight * 0.25f, rear - wristLength * 0.5f);
  box(m, wristAt, {p.receiverWidth * 0.8f, p.receiverHeight * 0.85f, wristLength}, pitched(dropAngle), p.wood);
  float buttLength = p.stockLength - wristLength;
  Vec3 buttAt(0, bore - p.stockDrop - p.receiverHeight * 0.2f, rear - wristLength - buttLength * 0.5f);
  float buttHeight = p.receiverHeight * 1.9f;
  box(m, buttAt, {p.receiverWidth * 0.95f, buttHeight, buttLength}, pitched(dropAngle * 0.5f), p.wood);
  box(m, buttAt + Vec3(0, 0, -buttLength * 0.5f - 0.006f), {p.receiverWidth, buttHeight * 1.02f, 0.012f}, pitched(dropAngle * 0.5f),
      shade(p.steel, 0.6f));
}

// The grip under the receiver, leaning back, and the trigger in its guard ahead of it.
void grip(Mesh& m, const WeaponPlan& p, float bore, float at) {
  // The bore is a negative y, because the sight line is y = 0. Half the receiver's height further
  // down is the line the grip and trigger guard hang from, and gripHold() starts from the same
  // line.
  float under = bore - p.receiverHeight * 0.5f;
  float length = p.slide ? 0.1f : 0.09f;
  Quat lean = pitched(p.gripAngle);
  // Weapons with neither a pistol grip nor a slide get just the guard and trigger here, since the
  // hand holds the stock's wrist. Turning the half-length offset as well as the box keeps the
  // grip's top at the receiver while its foot swings back: at 16 degrees and 0.1 long, the foot's
  // middle ends about 0.028 behind the top.
  if (p.pistolGrip || p.slide)
    box(m, Vec3(0, under, at) + lean * Vec3(0, -length * 0.5f, 0), {p.receiverWidth * 0.8f, length, 0.035f}, lean, p.grip);
  float guardZ = at + 0.045f;
  box(m, {0, under - 0.022f, guardZ}, {0.006f, 0.005f, 0.05f}, p.steel);
  box(m, {0, under - 0.011f, guardZ + 0.024f}, {0.006f, 0.022f, 0.005f}, p.steel);
  box(m, {0, under - 0.008f, guardZ - 0.004f}, {0.004f, 0.016f, 0.004f}, shade(p.steel, 1.4f));  // trigger
}

// Draws into whichever mesh the caller passes: the separate magazine mesh for a detachable one,
// otherwise the frame. The z, 35% of the receiver's length behind its front, is repeated in
// magazineHold(), so the two must change together.
void magazine(Mesh& m, const WeaponPlan& p, float bore) {
  float under = bore - p.receiverHeight * 0.5f;
  float z = p.receiverFront - (p.receiverFront - p.receiverRear) * 0.35f;
  switch (p.magazine) {
    case Magazine::None:
      // A pistol's plan says None because nothing hangs ahead of its grip, yet
      // detachableMagazine() is true for it through `slide`. None without a slide, as on the
      // Rifle, draws nothing.
      if (p.slide) {  // up the grip, its floor plate showing at the grip's foot
        Quat lean = pitched(p.gripAngle);
        Vec3 top(0, under, p.gripZ());
        box(m, top + lean * Vec3(0, -0.05f, 0), {p.receiverWidth * 0.6f, 0.1f, 0.028f}, lean, shade(p.steel, 0.85f));
        box(m, top + lean * Vec3(0, -0.103f, 0), {p.receiverWidth * 0.85f, 0.008f, 0.04f}, lean, shade(p.steel, 0.5f));
      }
      break;
    case Magazine::Box:
      box(m, {0, under - p.magazineLength * 0.5f, z}, {p.receiverWidth * 0.8f, p.magazineLength, 0.06f}, shade(p.steel, 0.85f));
      break;
    case Magazine::Curved: {  // segments bending forward as they go down
      Vec3 at(0, under, z);
      const int segments = 6;
      // With the AssaultRifle's length of 0.19 each of the six segments is about 0.032 long, and
      // their angles run from -6 to -36 degrees.
      float step = p.magazineLength / segments;
      for (int s = 0; s < segments; ++s) {
        Quat bend = pitched(-6.0f - 6.0f * s);
        Vec3 half = bend * Vec3(0, -step * 0.5f, 0);
        // The extra 8% of length makes neighbouring segments overlap, which covers the
        // wedge-shaped gaps their differing angles would open.
        box(m, at + half, {p.receiverWidth * 0.75f, step * 1.08f, 0.055f}, bend, shade(p.steel, 0.8f));
        // `half` reaches from the segment's top to its middle, so twice that is its lower end,
        // where the next segment starts.
        at += half * 2.0f;
      }
      break;
    }
    case Magazine::Tube: {
      // The tube hangs below the barrel by both radii plus a 0.002 gap. For the Shotgun that is
      // 0.011 + 0.00935 + 0.002, about 0.022 under the bore, which lies inside the pump drawn
      // round it.
      float r = p.barrelRadius * 0.85f, y = bore - p.barrelRadius - r - 0.002f;
      cylinder(m, {0, y, p.receiverFront}, {0, y, p.receiverFront + p.magazineLength}, r, p.steel);
      break;
    }
  }
}

// Iron sights: a notch at the rear, a post at the front, both rising to the sight line.
void ironSights(Mesh& m, const WeaponPlan& p, float bore, float rearZ, float frontZ) {
  // `base` is the surface the sights stand on and `h` the distance from there up to the sight line
  // at y = 0. This needs the surface to be below the sight line, or `h` turns negative. The Rifle
  // has base = -0.032 + 0.0085 = -0.0235, so its sights are 0.0235 high.
  float base = bore + p.barrelRadius;
  float h = -base;
  for (float s : {-1.0f, 1.0f}) box(m, {s * 0.006f, base + h * 0.5f, rearZ}, {0.006f, h, 0.006f}, p.steel);
  box(m, {0, base + h * 0.2f, rearZ}, {0.018f, h * 0.4f, 0.006f}, p.steel);
  // The added height and the shift of half as much keep the post's foot on `base` and raise its
  // top 0.003 above the sight line, so it shows in the notch.
  box(m, {0, base + h * 0.5f + 0.0015f, frontZ}, {0.003f, h + 0.003f, 0.004f}, p.steel);
}

// A scope on two rings: the tube along the sight line, a wider objective bell ahead, the eyepiece
// behind, the turrets on top and at the side, and the glass at both ends.
void scope(Mesh& m, const WeaponPlan& p, float bore) {
  const Color glass{0.08f, 0.14f, 0.2f, 1};
  const Color body = shade(p.steel, 0.8f);
  float tube = 0.013f;
  float rear = p.receiverRear + 0.02f, front = p.receiverFront + 0.06f;
  cylinder(m, {0, 0, rear}, {0, 0, front}, tube, tube, body, body);
  cylinder(m, {0, 0, front}, {0, 0, front + 0.1f}, tube, 0.023f, body, glass);
  cylinder(m, {0, 0, rear - 0.08f}, {0, 0, rear}, 0.018f, tube, glass, body);
  float mid = (rear + front) * 0.5f;
  cylinder(m, {0, tube, mid}, {0, tube + 0.012f, mid}, 0.008f, body);
  cylinder(m, {tube, 0, mid}, {tube + 0.012f, 0, mid}, 0.008f, body);
  // The rings fill the space from the bore's axis up to the underside of the tube. For a bore at
  // -0.055 and a tube radius of 0.013 they are 0.042 high, centred at -0.034.
  for (float z : {rear + 0.03f, front - 0.03f}) box(m, {0, (bore + tube * -1.0f) * 0.5f, z}, {0.016f, -bore - tube, 0.014f}, p.steel);
}

// Each block starts from the WeaponPlan defaults and sets what differs, so changing a default in
// the struct also changes the weapons that don't override it. The map key is the plan's own name,
// which the mesh and sound caches rely on.
std::map<std::string, WeaponPlan> makePlans() {
  std::map<std::string, WeaponPlan> all;
  auto plan = [](const char* name) {
    WeaponPlan p;
    p.name = name;
    return p;
  };
  {
    WeaponPlan p = plan("Pistol");
    p.slide = true, p.sightHeight = 0.018f, p.receiverRear = -0.02f, p.receiverFront = 0.16f;
    p.receiverWidth = 0.028f, p.receiverHeight = 0.032f, p.barrelLength = 0.008f, p.barrelRadius = 0.0065f;
    p.stockLength = 0, p.forendLength = 0, p.gripAngle = 16, p.magazine = Magazine::None;
    p.grip = {0.12f, 0.11f, 0.1f, 1};
    p.sightReach = 0.4f, p.hipReach = 0.4f;
    p.kickBack = 0.035f, p.kickPitch = 9.0f, p.kickReturn = 14.0f, p.flashSize = 0.14f;
    p.actionStroke = 0.03f, p.actionStart = 0.0f, p.actionEnd = 0.09f;  // the slide blows back
    // Shares of the reload time in rising order, not seconds: in a reload of 2 seconds, 0.14 falls
    // at 0.28 s and 0.84 at 1.68 s.
    p.reload = {{ReloadSound::MagazineOut, 0.14f}, {ReloadSound::Pouch, 0.36f}, {ReloadSound::MagazineIn, 0.62f},
                {ReloadSound::SlideRelease, 0.84f}};
    p.shotSound = "shot-pistol";
    all[p.name] = p;
  }
  {
    WeaponPlan p = plan("Rifle");
    p.roundReceiver = true, p.bolt = true, p.sightHeight = 0.032f;
    p.receiverRear = -0.1f, p.receiverFront = 0.12f, p.receiverWidth = 0.034f, p.receiverHeight = 0.034f;
    p.barrelLength = 0.55f, p.barrelRadius = 0.0085f, p.stockLength = 0.34f, p.stockDrop = 0.045f;
    p.forendLength = 0.36f, p.magazine = Magazine::None;
    p.sightReach = 0.24f, p.hipReach = 0.26f;
    p.kickBack = 0.06f, p.kickPitch = 6.0f, p.kickReturn = 9.0f, p.flashSize = 0.26f;
    p.actionStroke = 0.07f, p.actionStart = 0.25f, p.actionEnd = 0.55f;
    // Loaded through the open bolt, a cartridge at a time.
    p.reload = {{ReloadSound::BoltOpen, 0.1f},     {ReloadSound::Pouch, 0.2f},       {ReloadSound::CartridgeIn, 0.32f},
                {ReloadSound::CartridgeIn, 0.42f}, {ReloadSound::CartridgeIn, 0.52f}, {ReloadSound::CartridgeIn, 0.62f},
                {ReloadSound::CartridgeIn, 0.72f}, {ReloadSound::BoltClose, 0.88f}};
    p.shotSound = "shot-rifle";
    all[p.name] = p;
  }
  {
    WeaponPlan p = plan("Shotgun");
    p.sightHeight = 0.022f, p.receiverRear = -0.08f, p.receiverFront = 0.12f;
    p.receiverWidth = 0.044f, p.receiverHeight = 0.056f;
    p.barrelLength = 0.5f, p.barrelRadius = 0.011f, p.stockLength = 0.33f, p.stockDrop = 0.055f;
    // The forend length is 0 because the pump takes its place; a positive value would draw a fixed
    // wooden forend as well.
    p.forendLength = 0, p.magazine = Magazine::Tube, p.magazineLength = 0.44f, p.pump = true;
    p.sightReach = 0.2f, p.hipReach = 0.25f;
    p.kickBack = 0.09f, p.kickPitch = 9.0f, p.kickReturn = 7.0f, p.flashSize = 0.34f;
    p.actionStroke = 0.08f, p.actionStart = 0.45f, p.actionEnd = 0.72f;
    // Shells fed into the tube one by one from the belt, then the pump racked.
    p.reload = {{ReloadSound::Pouch, 0.08f},   {ReloadSound::ShellIn, 0.18f},  {ReloadSound::Pouch, 0.27f},
                {ReloadSound::ShellIn, 0.36f}, {ReloadSound::Pouch, 0.45f},    {ReloadSound::ShellIn, 0.54f},
                {ReloadSound::Pouch, 0.63f},   {ReloadSound::ShellIn, 0.72f},  {ReloadSound::PumpBack, 0.84f},
                {ReloadSound::PumpForward, 0.91f}};
    p.shotSound = "shot-shotgun";
    all[p.name] = p;
  }
  {
    WeaponPlan p = plan("AssaultRifle");
    p.pistolGrip = true, p.sightHeight = 0.045f, p.receiverRear = -0.12f, p.receiverFront = 0.16f;
    p.receiverWidth = 0.038f, p.receiverHeight = 0.058f;
    p.barrelLength = 0.34f, p.barrelRadius = 0.0075f, p.muzzleBrake = 0.035f;
    p.stockLength = 0.3f, p.stockDrop = 0.03f, p.gripAngle = 22;
    p.forendLength = 0.2f, p.magazine = Magazine::Curved, p.magazineLength = 0.19f;
    p.wood = {0.5f, 0.26f, 0.11f, 1};
    // Copies the colour just set, so it has to come after the line that sets `wood`.
    p.grip = p.wood;
    p.sightReach = 0.18f, p.hipReach = 0.24f;
    p.kickBack = 0.025f, p.kickPitch = 2.5f, p.kickReturn = 18.0f, p.flashSize = 0.2f;
    p.reload = {{ReloadSound::MagazineOut, 0.13f}, {ReloadSound::Pouch, 0.33f}, {ReloadSound::MagazineIn, 0.6f},
                {ReloadSound::ChargingHandle, 0.84f}};
    p.shotSound = "shot-assault";
    all[p.name] = p;
  }
  {
    WeaponPlan p = plan("SniperRifle");
    p.roundReceiver = true, p.bolt = true, p.scope = true, p.sightHeight = 0.055f;
    p.receiverRear = -0.11f, p.receiverFront = 0.13f, p.receiverWidth = 0.036f, p.receiverHeight = 0.036f;
    p.barrelLength = 0.66f, p.barrelRadius = 0.011f, p.muzzleBrake = 0.05f;
    p.stockLength = 0.36f, p.stockDrop = 0.06f, p.forendLength = 0.4f;
    p.magazine = Magazine::Box, p.magazineLength = 0.045f;
    p.wood = {0.3f, 0.18f, 0.1f, 1};
    p.sightReach = 0.14f, p.hipReach = 0.24f;
    p.kickBack = 0.08f, p.kickPitch = 7.0f, p.kickReturn = 6.0f, p.flashSize = 0.32f;
    p.actionStroke = 0.08f, p.actionStart = 0.9f, p.actionEnd = 1.15f;
    p.reload = {{ReloadSound::BoltOpen, 0.09f},   {ReloadSound::MagazineOut, 0.24f}, {ReloadSound::Pouch, 0.42f},
                {ReloadSound::MagazineIn, 0.64f}, {ReloadSound::BoltClose, 0.86f}};
    p.shotSound = "shot-sniper";
    all[p.name] = p;
  }
  return all;
}

// Built on the first call, which the language makes safe between threads, and only read
// afterwards. References to its plans therefore stay valid for the rest of the run and lookups
// need no lock.
const std::map<std::string, WeaponPlan>& plans() {
  static const std::map<std::string, WeaponPlan> all = makePlans();
  return all;
}

// Guards the set of reported names in WeaponPlanFor and the caches in WeaponMesh and RoundMesh. It
// is not recursive, so code that holds it must not call WeaponPlanFor, which takes it for an
// unknown name.
std::mutex& meshLock() {
  static std::mutex m;
  return m;
}
}  // namespace

const WeaponPlan& WeaponPlanFor(const std::string& weapon) {
  if (auto it = plans().find(weapon); it != plans().end()) return it->second;
  // A copy of the Rifle's plan under one shared name, so that however many unknown weapons are
  // asked for, they use a single set of cached meshes. The dimensions and reload steps stay the
  // Rifle's.
  static const WeaponPlan generic = [] {
    WeaponPlan p = plans().at("Rifle");
    p.name = "generic";
    p.shotSound = "shot";
    return p;
  }();
  static std::set<std::string> told;
  std::lock_guard<std::mutex> hold(meshLock());
  // insert() reports true just for a name not yet in the set, which limits the log to one line per
  // unknown name even when the plan is asked for on every frame.
  if (told.insert(weapon).second) Log::Write("Weapon \"" + weapon + "\" has no model of its own: drawn with the generic rifle");
  return generic;
}

// The names come out in the map's sorted order, from AssaultRifle to SniperRifle, and leave out
// "generic", which is not in the map.
const std::vector<std::string>& WeaponModelNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& [name, plan] : plans()) n.push_back(name);
    return n;
  }();
  return names;
}

// Sorts the geometry into three meshes as it goes and picks or joins them at the end. All three
// use the weapon's own frame, so a part drawn separately fits without an offset. A part the weapon
// lacks comes back as an empty mesh: the AssaultRifle has no slide, pump or bolt, so its Action is
// empty.
Mesh BuildWeapon(const WeaponPlan& p, WeaponPart part) {
  Mesh m, action, mag;  // the frame, the part a shot's cycle moves, a magazine that comes out
  const float bore = -p.sightHeight;
  const Color dark = shade(p.steel, 0.35f);
  float front = p.receiverFront, rear = p.receiverRear, length = front - rear;
  float muzzle = front + p.barrelLength;

  // Receiver (a pistol's frame and slide), barrel and muzzle.
  if (p.slide) {
    box(action, {0, bore, (rear + front) * 0.5f}, {p.receiverWidth, p.receiverHeight, length}, p.steel);
    // The frame's top meets the slide's underside: its centre is 0.85 of the height below the bore
    // and it reaches 0.35 up from there, which leaves 0.5, half the slide's height.
    box(m, {0, bore - p.receiverHeight * 0.85f, (rear + front) * 0.5f + 0.005f}, {p.receiverWidth * 0.92f, p.receiverHeight * 0.7f, length * 0.85f},
        shade(p.grip, 1.1f));
    for (int k = 0; k < 5; ++k)  // grip serrations at the back of the slide
      box(action, {0, bore, rear + 0.01f + k * 0.006f}, {p.receiverWidth * 1.02f, p.receiverHeight * 0.8f, 0.002f}, shade(p.steel, 0.6f));
    // Goes into the frame mesh, so the barrel stays still while the slide moves back over it. It
    // starts 0.002 inside the slide to leave no gap.
    cylinder(m, {0, bore, front - 0.002f}, {0, bore, muzzle}, p.barrelRadius, p.barrelRadius, p.steel, dark);
  } else {
    if (p.roundReceiver)
      cylinder(m, {0, bore, rear}, {0, bore, front}, p.receiverWidth * 0.5f, p.receiverWidth * 0.5f, p.steel, p.steel);
    else
      box(m, {0, bore - p.receiverHeight * 0.15f, (rear + front) * 0.5f}, {p.receiverWidth, p.receiverHeight, length}, p.steel);
    cylinder(m, {0, bore, front}, {0, bore, muzzle}, p.barrelRadius * 1.15f, p.barrelRadius, p.steel, dark);
    // The brake continues from the end of the barrel, and WeaponPlan::muzzle() adds the same
    // length, so that point lies at the brake's front face.
    if (p.muzzleBrake > 0)
      cylinder(m, {0, bore, muzzle}, {0, bore, muzzle + p.muzzleBrake}, p.barrelRadius * 1.45f, p.barrelRadius * 1.45f, shade(p.steel, 0.8f), dark);
  }

  // Wood under the barrel: a rifle's forend, an assault rifle's handguard over and under it.
  if (p.forendLength > 0) {
    // The Rifle's wood is 0.017 + 0.022 = 0.039 high and set 0.3 of that below the bore, so most
    // of it lies under the barrel. forendHold() uses the same height formula.
    float h = p.barrelRadius * 2.0f + 0.022f;
    box(m, {0, bore - h * 0.3f, front + p.forendLength * 0.5f}, {p.receiverWidth * 1.05f, h, p.forendLength}, p.wood);
    if (p.pistolGrip)
      box(m, {0, bore + p.barrelRadius + 0.006f, front + p.forendLength * 0.45f}, {p.receiverWidth * 0.7f, 0.014f, p.forendLength * 0.9f},
          p.wood);
  }
  if (p.pump) {
    float y = bore - p.barrelRadius * 1.6f, r = p.barrelRadius * 2.2f;
    // The pump starts 35% along the magazine tube and is 0.2 long; forendHold() adds 0.1 to the
    // same start to reach its middle. On the Shotgun it runs from z = 0.274 to 0.474.
    float at = front + p.magazineLength * 0.35f;
    cylinder(action, {0, y, at}, {0, y, at + 0.2f}, r, r, p.wood, shade(p.wood, 0.7f));
    for (int k = 1; k < 8; ++k)  // grooves round the pump
      cylinder(action, {0, y, at + k * 0.025f - 0.002f}, {0, y, at + k * 0.025f + 0.002f}, r * 1.04f, shade(p.wood, 0.6f));
    box(m, {0, bore + p.barrelRadius + 0.002f, front + p.barrelLength * 0.5f}, {0.006f, 0.004f, p.barrelLength}, p.steel);  // rib
    // The bead's top ends at y = 0, the sight line, and stands in for the iron sights that a pump
    // weapon doesn't get below.
    cylinder(m, {0, 0.0f - 0.004f, muzzle - 0.01f}, {0, 0.0f, muzzle - 0.01f}, 0.0025f, {0.85f, 0.8f, 0.6f, 1});  // bead sight
  }

  stock(m, p, bore);
  grip(m, p, bore, p.gripZ());
  // A fixed tube joins the frame, while a detachable magazine gets its own mesh so that a reload
  // can move it alone.
  magazine(p.detachableMagazine() ? mag : m, p, bore);
  if (p.bolt) {
    // The handle's root and knob offsets are repeated in actionHold(), where the hand has to meet
    // the knob.
    Vec3 root(p.receiverWidth * 0.5f, bore, rear + length * 0.2f);
    Vec3 knob = root + Vec3(0.04f, -0.02f, -0.01f);
    cylinder(action, root, knob, 0.0035f, p.steel);
    cylinder(action, knob - Vec3(0.006f, 0, 0), knob + Vec3(0.006f, 0, 0), 0.007f, 0.007f, p.steel, p.steel);
  }

  // One kind of sight per weapon, with the scope taking precedence. A pistol's sights go into the
  // action to travel with the slide, and the bore passed for them is raised so that the helper's
  // base, bore plus barrel radius, becomes the slide's top: -0.018 + 0.016 = -0.002, giving sights
  // 0.002 high.
  if (p.scope) scope(m, p, bore);
  else if (p.slide) ironSights(action, p, bore + p.receiverHeight * 0.5f - p.barrelRadius, rear + 0.006f, front - 0.008f);
  else if (!p.pump) ironSights(m, p, bore, p.pistolGrip ? front - 0.03f : front + 0.06f, muzzle - 0.02f);
  if (part == WeaponPart::Action) return action;
  if (part == WeaponPart::Magazine) return mag;
  // Frame falls through to the plain return below; Whole first adds the other two meshes, unmoved,
  // with the action at rest.
  if (part == WeaponPart::Whole) {
    m.append(action, Mat4(1.0f));
    m.append(mag, Mat4(1.0f));
  }
  return m;
}

MeshPtr WeaponMesh(const std::string& weapon, WeaponPart part) {
  static std::map<std::pair<std::string, WeaponPart>, MeshPtr> cache;
  // Must come before the lock, because WeaponPlanFor takes the same mutex for an unknown name.
  const WeaponPlan& plan = WeaponPlanFor(weapon);
  std::lock_guard<std::mutex> hold(meshLock());
  // operator[] creates an empty pointer for a new key, which marks a mesh still to be built.
  // Building happens under the lock, so two threads asking at once get the same mesh and the
  // second waits for it.
  MeshPtr& slot = cache[{plan.name, part}];
  if (!slot) slot = std::make_shared<const Mesh>(BuildWeapon(plan, part));
  return slot;
}

// The pistol's grip starts 0.02 ahead of the receiver's rear; others go by a share of its length.
// The AssaultRifle gets -0.12 + 0.28 * 0.3 = -0.036, the Rifle -0.1 + 0.22 * 0.12, about -0.074.
float WeaponPlan::gripZ() const {
  float length = receiverFront - receiverRear;
  return slide ? receiverRear + 0.02f : receiverRear + length * (pistolGrip ? 0.3f : 0.12f);
}

WeaponPlan::Hold WeaponPlan::gripHold() const {
  float under = -sightHeight - receiverHeight * 0.5f;
  if (pistolGrip || slide) {
    // `along` points up the leaning grip, so subtracting 0.045 of it moves down the grip to about
    // the middle, following its slope.
    Vec3 along = pitched(gripAngle) * Vec3(0, 1, 0);
    return {Vec3(0, under, gripZ()) - along * 0.045f, along};
  }
  // The stock's wrist behind the trigger guard, closed round from below as a steep grip.
  Vec3 along = pitched(55.0f) * Vec3(0, 1, 0);
  return {Vec3(0, under - 0.012f, gripZ() - 0.02f), along};
}

WeaponPlan::Hold WeaponPlan::forendHold() const {
  const float bore = -sightHeight;
  if (pump) {
    float y = bore - barrelRadius * 1.6f;
    return {Vec3(0, y, receiverFront + magazineLength * 0.35f + 0.1f), Vec3(0, 0, 1)};
  }
  if (forendLength > 0) {
    float h = barrelRadius * 2.0f + 0.022f;
    return {Vec3(0, bore - h * 0.3f - 0.012f, receiverFront + forendLength * 0.4f), Vec3(0, 0, 1)};
  }
  // Reached with neither a pump nor a forend. The offset is taken from the trigger hand's hold, so
  // this hand follows any change of grip angle or height.
  Hold grip = gripHold();  // a pistol: the other hand closes round the first
  return {grip.at + Vec3(-0.012f, -0.025f, 0.008f), grip.along};
}

WeaponPlan::Hold WeaponPlan::magazineHold() const {
  float under = -sightHeight - receiverHeight * 0.5f;
  if (slide) {
    Vec3 along = pitched(gripAngle) * Vec3(0, 1, 0);
    // 0.1 is the length of the magazine drawn inside the pistol's grip, so the point is at its
    // foot.
    return {Vec3(0, under, gripZ()) - along * 0.1f, Vec3(0, 0, 1)};
  }
  float z = receiverFront - (receiverFront - receiverRear) * 0.35f;
  // The curve makes the magazine reach less far down than its length and further forward. For the
  // AssaultRifle the hold is 0.152 below the receiver line and 0.04 ahead of the magazine's top,
  // within its lower part.
  float depth = magazine == Magazine::Curved ? magazineLength * 0.8f : magazineLength;
  return {Vec3(0, under - depth, z + (magazine == Magazine::Curved ? 0.04f : 0.0f)), Vec3(0, 0, 1)};
}

// These are points with the action at rest; the distance from actionTravel() is not included.
WeaponPlan::Hold WeaponPlan::actionHold() const {
  const float bore = -sightHeight, length = receiverFront - receiverRear;
  if (bolt) return {Vec3(receiverWidth * 0.5f + 0.04f, bore - 0.02f, receiverRear + length * 0.2f - 0.01f), Vec3(0, 1, 0)};
  if (slide) return {Vec3(0, bore + receiverHeight * 0.5f, receiverRear + 0.025f), Vec3(1, 0, 0)};
  if (pump) return forendHold();
  return {Vec3(receiverWidth * 0.5f + 0.012f, bore + 0.01f, receiverRear + 0.05f), Vec3(0, 1, 0)};  // charging handle
}

Vec3 WeaponPlan::port() const {
  const float bore = -sightHeight, length = receiverFront - receiverRear;
  if (pump) return {0, bore - receiverHeight * 0.5f - 0.01f, receiverFront - 0.05f};
  // Half the receiver's width is the radius of a round receiver, so on a bolt-action the point
  // lies 0.01 above the tube's top. On the Rifle that is y = -0.032 + 0.017 + 0.01 = -0.005.
  return {0.01f, bore + receiverWidth * 0.5f + 0.01f, receiverRear + length * 0.45f};
}

AudioClipRef ReloadSoundFor(const std::string& weapon, float reloadTime) {
  const WeaponPlan& plan = WeaponPlanFor(weapon);
  // An instant reload still sounds its steps, quickly.
  float length = std::isfinite(reloadTime) ? std::max(reloadTime, 0.5f) : 0.5f;
  static MadeOnce<std::pair<std::string, float>, AudioClipRef> made;
  // The key holds the adjusted length, so reload times of 0 and 0.3 share the 0.5 second sound. A
  // time that is not finite becomes 0.5 before this point, which matters because a NaN never
  // compares equal to itself and could not be found again as a key.
  return made.get({plan.name, length}, [&] {
    std::vector<ReloadSoundAt> steps;
    for (const ReloadStep& step : plan.reload) steps.push_back({step.sound, step.share * length});
    return MakeReloadSound("reload-" + plan.name, steps, length);
  });
}

float WeaponPlan::actionTravel(float sinceShot) const {
  // Writing the test as !(end > start) also rejects equal times, which would divide by zero below,
  // and NaN. A weapon that keeps the default stroke of 0 stops here.
  if (actionStroke <= 0.0f || !(actionEnd > actionStart) || sinceShot < actionStart || sinceShot > actionEnd) return 0.0f;
  float s = (sinceShot - actionStart) / (actionEnd - actionStart);
  // Half a sine wave takes the action back and home again, at rest at both ends. The Rifle's runs
  // from 0.25 to 0.55 s: at 0.325 s it is about 0.049 back, and at 0.4 s the full 0.07.
  return actionStroke * std::sin(kPi * s);
}

// Decided by the reload steps rather than a flag, so editing a plan's steps can change the answer.
// The Rifle, the Shotgun and the generic plan feed rounds by hand.
bool WeaponPlan::feedsRounds() const {
  for (const ReloadStep& step : reload)
    if (step.sound == ReloadSound::ShellIn || step.sound == ReloadSound::CartridgeIn) return true;
  return false;
}

MeshPtr RoundMesh(const std::string& weapon) {
  static std::map<std::string, MeshPtr> cache;
  // Looked up before locking, for the same reason as in WeaponMesh.
  const WeaponPlan& plan = WeaponPlanFor(weapon);
  std::lock_guard<std::mutex> hold(meshLock());
  MeshPtr& slot = cache[plan.name];
  if (!slot) {
    // Filled through a pointer to a mutable mesh, then stored as a MeshPtr, whose mesh is const,
    // so callers sharing it can't alter it.
    auto m = std::make_shared<Mesh>();
    const Color brass{0.78f, 0.6f, 0.25f, 1}, hull{0.65f, 0.1f, 0.08f, 1}, copper{0.62f, 0.36f, 0.2f, 1};
    if (plan.pump) {
      cylinder(*m, {0, -0.035f, 0}, {0, 0.022f, 0}, 0.0115f, hull);
      cylinder(*m, {0, 0.022f, 0}, {0, 0.035f, 0}, 0.0122f, 0.0122f, brass, shade(brass, 0.8f));
    } else {
      cylinder(*m, {0, -0.03f, 0}, {0, 0.012f, 0}, 0.0062f, 0.0062f, brass, shade(brass, 0.8f));
      cylinder(*m, {0, 0.012f, 0}, {0, 0.034f, 0}, 0.0045f, 0.0015f, copper, copper);
    }
    slot = m;
  }
  return slot;
}

// The petals run from z = 0 to 1, so scaling by a length gives a flash that long. The static
// initialiser runs once even with several threads, so meshLock() is not needed here.
MeshPtr MuzzleFlashMesh() {
  static const MeshPtr flash = [] {
    auto m = std::make_shared<Mesh>();
    const Color hot{1.0f, 0.95f, 0.75f, 1.0f}, tip{1.0f, 0.55f, 0.15f, 0.0f};
    // Three crossed petals along the shot, each a diamond wide near its root.
    for (int k = 0; k < 3; ++k) {
      Quat turn = angleAxis(60.0f * k, Vec3(0, 0, 1));
      Vec3 side = turn * Vec3(0.28f, 0, 0), n = turn * Vec3(0, 1, 0);
      std::uint32_t a = m->add(Vec3(0), n, Vec2(0), hot);
      // The tip colour has zero alpha, so blending between the vertices fades each petal from its
      // hot root to nothing at the side and far corners.
      std::uint32_t b = m->add(side + Vec3(0, 0, 0.25f), n, Vec2(0), tip);
      std::uint32_t c = m->add(Vec3(0, 0, 1), n, Vec2(0), tip);
      std::uint32_t d = m->add(-side + Vec3(0, 0, 0.25f), n, Vec2(0), tip);
      m->triangle(a, b, c);
      m->triangle(a, c, d);
    }
    // A star facing back along the shot, the burst seen end on.
    std::uint32_t centre = m->add(Vec3(0, 0, 0.05f), Vec3(0, 0, -1), Vec2(0), hot);
    const int points = 8;
    // Taken after the centre is added, so it is the index of the first rim point: 12 petal
    // vertices and the centre come before it, which makes it 13.
    auto first = static_cast<std::uint32_t>(m->positions.size());
    for (int s = 0; s < points * 2; ++s) {
      // Sixteen rim points, 22.5 degrees apart, alternate between a faded tip at 0.36 and a hot
      // notch at 0.12, which gives eight rays.
      float t = kPi * static_cast<float>(s) / points, r = s % 2 ? 0.12f : 0.36f;
      m->add(Vec3(std::cos(t) * r, std::sin(t) * r, 0.05f), Vec3(0, 0, -1), Vec2(0), s % 2 ? hot : tip);
    }
    // The modulo joins the last rim point back to the first: for s = 15, (15 + 1) % 16 is 0.
    // Without it the last triangle would use an index past the end of the vertices.
    for (int s = 0; s < points * 2; ++s) m->triangle(centre, first + s, first + (s + 1) % (points * 2));
    return MeshPtr(m);
  }();
  return flash;
}

}  // namespace sh
