/*
 * Turns a table of measurements per animal kind into meshes made of ellipsoids and tubes: one for
 * the torso with neck, head and tail, one for a leg. AnimalTorsoMesh and AnimalLegMesh look up the
 * plan, then build each mesh on its first request and keep it in a cache. In model space y is up
 * and +z points towards the head. A leg mesh has its hip at the origin, and legPivot gives the
 * spot on the torso where each leg belongs.
 */
#include "platform/animals/AnimalBody.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "platform/engine/Log.h"
#include "platform/engine/render/MeshShapes.h"

namespace sh {
using namespace shapes;

namespace {
constexpr float kTau = 6.2831853f;

// The coat: belly below, a darker back on a saddle coat. A striped coat is plain here: its
// stripes are in its picture (see stripeCoat).
Paint coatPaint(const BodyPlan& b) {
  // The plan is captured by value, so the paint does not depend on the caller's object staying
  // alive.
  return [b](const Vec3& at) {
    if (b.coat == Coat::Stripes) return b.coatColor;
    // Runs from 0 to 1 going down. With a girth of 0.45 the belly colour starts to blend in 0.045
    // below the torso's centre and is complete 0.1575 below it.
    float under = clamp01((b.torsoCentre() - b.girth * 0.1f - at.y) / (b.girth * 0.25f));
    Color c = mix(b.coatColor, b.belly, under);
    if (b.coat == Coat::Saddle && at.y > b.torsoCentre() + b.girth * 0.05f) c = shade(b.coatColor, 0.78f);
    return c;
  };
}

// Texture coordinates for the striped coat's picture, which holds one stripe across and one sway
// of the stripes up: on the torso the stripes run round the body, 26 radians of stripe a metre
// along it, swaying by two radians of that for every 4 radians of height; on a leg they ring it,
// 30 radians a metre. Drawn by the picture they are as sharp near as the screen allows and fade
// to the coat's grey far off, at any level of detail.
void stripeCoat(Mesh& m, const BodyPlan& b, bool leg) {
  if (b.coat != Coat::Stripes) return;
  m.uvs.resize(m.positions.size());
  for (size_t i = 0; i < m.positions.size(); ++i) {
    const Vec3& at = m.positions[i];
    // Dividing by a full turn changes radians into picture widths: a stripe repeats about every
    // 0.24 along the torso and every 0.21 down a leg.
    m.uvs[i] = leg ? Vec2(at.y * 30.0f / kTau, 0.0f) : Vec2(at.z * 26.0f / kTau, at.y * 4.0f / kTau);
  }
}

// Whatever a kind does not set afterwards keeps BodyPlan's default.
BodyPlan plan(const char* kind) {
  BodyPlan b;
  b.kind = kind;
  return b;
}

// The kind is the lookup key, part of the mesh cache key, and is compared by name in BuildTorso
// and BuildLeg for muzzle, beard, tail patch and paw. Renaming one here means changing those tests
// as well.
std::map<std::string, BodyPlan> makePlans() {
  std::map<std::string, BodyPlan> all;
  {
    BodyPlan b = plan("Deer");
    b.flinch = 1.0f;
    b.shoulder = 1.1f, b.length = 1.0f, b.girth = 0.45f, b.width = 0.36f, b.legWidth = 0.055f;
    b.neckLength = 0.45f, b.neckRise = 55, b.neckWidth = 0.11f, b.head = {0.15f, 0.17f, 0.3f};
    b.tailLength = 0.15f, b.horns = Horns::Antlers;
    b.coatColor = {0.55f, 0.36f, 0.2f, 1}, b.belly = {0.88f, 0.82f, 0.72f, 1}, b.dark = {0.18f, 0.13f, 0.09f, 1};
    all[b.kind] = b;
  }
  {
    BodyPlan b = plan("Impala");
    b.flinch = 1.2f;
    b.shoulder = 0.92f, b.length = 0.9f, b.girth = 0.38f, b.width = 0.3f, b.legWidth = 0.045f;
    b.neckLength = 0.4f, b.neckRise = 55, b.neckWidth = 0.09f, b.head = {0.13f, 0.15f, 0.28f};
    b.tailLength = 0.2f, b.horns = Horns::Lyre, b.coat = Coat::Saddle;
    b.coatColor = {0.74f, 0.46f, 0.22f, 1}, b.belly = {0.96f, 0.93f, 0.87f, 1}, b.dark = {0.12f, 0.09f, 0.07f, 1};
    all[b.kind] = b;
  }
  {
    BodyPlan b = plan("Zebra");
    b.flinch = 0.8f;
    b.shoulder = 1.3f, b.length = 1.35f, b.girth = 0.6f, b.width = 0.45f, b.legWidth = 0.07f;
    b.neckLength = 0.55f, b.neckRise = 45, b.neckWidth = 0.16f, b.head = {0.2f, 0.24f, 0.5f};
    b.tailLength = 0.45f, b.tailTuft = true, b.coat = Coat::Stripes, b.coatPicture = "zebra coat", b.crest = true;
    // The comma expressions run left to right, so coatColor is already set when belly copies it.
    b.coatColor = {0.94f, 0.93f, 0.89f, 1}, b.belly = b.coatColor, b.dark = {0.06f, 0.06f, 0.06f, 1};
    all[b.kind] = b;
  }
  {
    BodyPlan b = plan("Wildebeest");
    b.flinch = 0.75f;
    b.shoulder = 1.35f, b.length = 1.4f, b.girth = 0.62f, b.width = 0.48f, b.legWidth = 0.065f;
    b.neckLength = 0.45f, b.neckRise = 35, b.neckWidth = 0.19f, b.head = {0.22f, 0.26f, 0.5f}, b.headPitch = 40;
    b.tailLength = 0.5f, b.tailTuft = true, b.horns = Horns::Hooked, b.crest = true, b.hump = 0.15f;
    b.coatColor = {0.38f, 0.36f, 0.35f, 1}, b.belly = {0.3f, 0.28f, 0.27f, 1}, b.dark = {0.08f, 0.07f, 0.06f, 1};
    all[b.kind] = b;
  }
  {
    BodyPlan b = plan("Buffalo");
    b.flinch = 0.45f;
    b.shoulder = 1.5f, b.length = 1.8f, b.girth = 0.85f, b.width = 0.8f, b.legWidth = 0.11f;
    b.neckLength = 0.35f, b.neckRise = 20, b.neckWidth = 0.3f, b.head = {0.36f, 0.36f, 0.55f}, b.headPitch = 30;
    b.tailLength = 0.55f, b.tailTuft = true, b.horns = Horns::Boss, b.hump = 0.1f;
    b.coatColor = {0.17f, 0.14f, 0.12f, 1}, b.belly = {0.13f, 0.11f, 0.1f, 1}, b.dark = {0.05f, 0.05f, 0.05f, 1};
    all[b.kind] = b;
  }
  {
    BodyPlan b = plan("Lion");
    b.flinch = 0.7f;
    b.shoulder = 1.05f, b.length = 1.5f, b.girth = 0.5f, b.width = 0.42f, b.legWidth = 0.09f;
    b.neckLength = 0.3f, b.neckRise = 30, b.neckWidth = 0.2f, b.head = {0.3f, 0.3f, 0.38f}, b.headPitch = 8;
    b.tailLength = 0.85f, b.tailTuft = true, b.mane = true;
    b.coatColor = {0.8f, 0.62f, 0.35f, 1}, b.belly = {0.9f, 0.8f, 0.6f, 1}, b.dark = {0.36f, 0.2f, 0.1f, 1};
    all[b.kind] = b;
  }
  {
    BodyPlan b = plan("Hippo");
    b.flinch = 0.35f;
    b.shoulder = 1.45f, b.length = 2.6f, b.girth = 1.05f, b.width = 1.3f, b.legWidth = 0.2f;
    b.neckLength = 0.3f, b.neckRise = 12, b.neckWidth = 0.48f, b.head = {0.72f, 0.55f, 0.85f}, b.headPitch = 6;
    b.tailLength = 0.25f;
    b.coatColor = {0.46f, 0.38f, 0.43f, 1}, b.belly = {0.74f, 0.52f, 0.52f, 1}, b.dark = {0.3f, 0.22f, 0.25f, 1};
    all[b.kind] = b;
  }
  return all;
}

// Lives until the program ends, like the table's plans, so callers may hold on to the reference.
const BodyPlan& genericPlan() {
  static const BodyPlan generic = [] {
    BodyPlan b = plan("generic");
    b.coatColor = {0.5f, 0.45f, 0.38f, 1};
    return b;
  }();
  return generic;
}

// One lock serves the set of reported kinds and both mesh caches. It is not recursive, so code
// holding it must not call BodyPlanFor with an unknown kind.
std::mutex& meshLock() {
  static std::mutex m;
  return m;
}
}  // namespace

// Legs 0 and 1 are the front pair, 2 and 3 the back pair, with even numbers on the -x side. For a
// width of 0.36 and length of 1, leg 0 sits at x -0.108, z 0.36 and leg 3 at x 0.108, z -0.36.
Vec3 BodyPlan::legPivot(int leg) const {
  float side = (leg % 2 == 0) ? -1.0f : 1.0f;
  float end = leg < 2 ? 1.0f : -1.0f;
  return {side * width * 0.3f, legTop(), end * length * 0.36f};
}

Vec3 BodyPlan::neckEnd() const {
  float rise = glm::radians(neckRise);
  return Vec3(0, torsoCentre() + girth * 0.2f, length * 0.42f) + Vec3(0, std::sin(rise), std::cos(rise)) * neckLength;
}

Vec3 BodyPlan::headCentre() const {
  // A positive headPitch tips the nose down.
  Quat pitch = angleAxis(headPitch, Vec3(1, 0, 0));
  // The centre lies 0.3 of the head's length ahead of the neck's end while the head reaches back
  // 0.5, so the two overlap and leave no gap.
  return neckEnd() + pitch * Vec3(0, 0, head.z * 0.3f) + Vec3(0, head.y * 0.1f, 0);
}

const BodyPlan& BodyPlanFor(const std::string& kind) {
  // Filled once on the first call and only read afterwards, so a lookup that succeeds needs no
  // lock.
  static const std::map<std::string, BodyPlan> plans = makePlans();
  if (auto it = plans.find(kind); it != plans.end()) return it->second;
  static std::set<std::string> told;
  std::lock_guard<std::mutex> hold(meshLock());
  // insert reports whether the kind is new, so each unknown kind is logged once, not on every
  // request.
  if (told.insert(kind).second) Log::Write("Animal kind \"" + kind + "\" has no body of its own: drawn with the generic body");
  return genericPlan();
}

Mesh BuildTorso(const BodyPlan& b, int detail) {
  DetailScope coarse(detail);
  // Seen from afar, what is under two pixels across is left out: ears, crest, beard, tufts.
  const bool smallParts = detail < kDetailLevels - 1;
  Mesh m;
  Paint coat = coatPaint(b);
  Paint dark = flat(b.dark);
  float tc = b.torsoCentre(), g = b.girth, w = b.width, L = b.length;
  ellipsoid(m, {0, tc, 0}, {w * 0.5f, g * 0.5f, L * 0.5f}, coat);
  // Chest and rump overlap the barrel and reach slightly past its ends, which gives the body its
  // outline without any joining surface.
  ellipsoid(m, {0, tc + g * 0.05f, L * 0.28f}, {w * 0.5f, g * 0.55f, L * 0.26f}, coat);  // chest
  ellipsoid(m, {0, tc + g * 0.02f, -L * 0.3f}, {w * 0.48f, g * 0.5f, L * 0.24f}, coat);  // rump
  // hump is the height above the chest in girths: this top lies at 0.6 + hump girths over the
  // centre, the chest's at 0.6. The buffalo's 0.1 with a girth of 0.85 stands 0.085 proud.
  if (b.hump > 0) ellipsoid(m, {0, tc + g * 0.3f, L * 0.24f}, {w * 0.4f, g * (0.3f + b.hump), L * 0.24f}, coat);

  // Neck and head.
  Vec3 neckBase(0, tc + g * 0.2f, L * 0.4f), neckEnd = b.neckEnd();
  tube(m, neckBase, neckEnd, b.neckWidth, b.neckWidth * 0.8f, coat, 10, 8);
  Quat neckTurn = angleAxis(-b.neckRise, Vec3(1, 0, 0));  // +z along the neck
  if (b.crest && smallParts)
    ellipsoid(m, (neckBase + neckEnd) * 0.5f + neckTurn * Vec3(0, b.neckWidth * 0.85f, 0),
              {0.03f, b.neckWidth * 0.55f, b.neckLength * 0.55f}, neckTurn, dark);
  Quat pitch = angleAxis(b.headPitch, Vec3(1, 0, 0));
  Vec3 hc = b.headCentre();
  ellipsoid(m, hc, b.head * 0.5f, pitch, coat);
  ellipsoid(m, hc + pitch * Vec3(0, -b.head.y * 0.08f, b.head.z * 0.42f), {b.head.x * 0.42f, b.head.y * 0.4f, b.head.z * 0.25f}, pitch,
            flat(mix(b.coatColor, b.dark, b.kind == "Hippo" ? 0.2f : 0.6f)));  // muzzle
  for (float s : {-1.0f, 1.0f}) {
    if (!smallParts) break;
    Vec3 ear = hc + pitch * Vec3(s * b.head.x * 0.45f, b.head.y * 0.45f, -b.head.z * 0.3f);
    // The sign of s leans each ear outwards by 30 degrees.
    ellipsoid(m, ear, {b.head.x * 0.12f, b.head.y * 0.3f, b.head.x * 0.2f}, angleAxis(-s * 30.0f, Vec3(0, 0, 1)), coat);
  }
  // Not tied to smallParts: the mane is large enough to shape the animal's outline from afar.
  if (b.mane) {
    Paint ruff = flat(mix(b.coatColor, b.dark, 0.65f));
    ellipsoid(m, hc + pitch * Vec3(0, b.head.y * 0.05f, -b.head.z * 0.3f), {b.head.x * 0.85f, b.head.y * 0.95f, b.head.z * 0.5f}, pitch, ruff);
    ellipsoid(m, (neckBase + neckEnd) * 0.5f, {b.neckWidth * 1.5f, b.neckWidth * 1.6f, b.neckLength * 0.8f}, neckTurn, ruff);
  }
  if (b.kind == "Wildebeest" && smallParts)  // the beard under the throat
    ellipsoid(m, neckEnd + Vec3(0, -b.neckWidth * 0.9f, -0.02f), {0.05f, b.neckWidth * 0.7f, b.neckWidth * 0.8f}, dark);

  // Horns, from the top of the head.
  for (float s : {-1.0f, 1.0f}) {
    // The root follows the head's pitch, but the horn points below are offsets along the body's
    // axes, so the horns keep their stance however the head is tipped. Multiplying x by s mirrors
    // them.
    Vec3 top = hc + pitch * Vec3(s * b.head.x * 0.28f, b.head.y * 0.42f, -b.head.z * 0.12f);
    switch (b.horns) {
      case Horns::None: break;
      case Horns::Antlers: {
        Vec3 p1 = top + Vec3(s * 0.1f, 0.22f, -0.06f), p2 = p1 + Vec3(s * 0.08f, 0.2f, 0.0f), p3 = p2 + Vec3(s * 0.02f, 0.12f, 0.06f);
        // The main beam runs through four points, and the two tines branch off at its inner ones.
        horn(m, {top, p1, p2, p3}, 0.022f, flat({0.45f, 0.36f, 0.26f, 1}));
        horn(m, {p1, p1 + Vec3(s * 0.02f, 0.1f, 0.1f)}, 0.014f, flat({0.45f, 0.36f, 0.26f, 1}));
        horn(m, {p2, p2 + Vec3(-s * 0.02f, 0.1f, 0.08f)}, 0.012f, flat({0.45f, 0.36f, 0.26f, 1}));
        break;
      }
      case Horns::Lyre:
        horn(m, {top, top + Vec3(s * 0.08f, 0.18f, -0.12f), top + Vec3(s * 0.06f, 0.38f, -0.1f), top + Vec3(s * 0.1f, 0.48f, -0.02f)}, 0.022f, dark);
        break;
      case Horns::Hooked:
        horn(m, {top, top + Vec3(s * 0.17f, -0.01f, 0), top + Vec3(s * 0.24f, 0.15f, 0.03f), top + Vec3(s * 0.19f, 0.24f, 0.06f)}, 0.035f, dark);
        break;
      case Horns::Boss: {
        Vec3 root = hc + pitch * Vec3(s * b.head.x * 0.2f, b.head.y * 0.45f, -b.head.z * 0.15f);
        // The two pads meet over the brow: with a head 0.36 wide each centre is 0.072 off the
        // middle and each pad reaches 0.115.
        ellipsoid(m, root, {b.head.x * 0.32f, 0.07f, 0.13f}, dark);
        horn(m, {root, root + Vec3(s * 0.28f, -0.12f, 0.0f), root + Vec3(s * 0.42f, 0.06f, 0.04f), root + Vec3(s * 0.36f, 0.2f, 0.0f)}, 0.07f, dark);
        break;
      }
    }
  }

  // Tail.
  Vec3 tailRoot(0, tc + g * 0.3f, -L * 0.52f), tailTip = tailRoot + Vec3(0, -b.tailLength * 0.9f, -b.tailLength * 0.3f);
  // The lower bound keeps a slim animal's tail visible: a width of 0.36 would give 0.0144 and is
  // raised to 0.02.
  tube(m, tailRoot, tailTip, std::max(0.02f, b.width * 0.04f), 0.015f, b.coat == Coat::Stripes ? dark : coat, 6);
  if (smallParts) {
    if (b.tailTuft) ellipsoid(m, tailTip, {0.045f, 0.1f, 0.045f}, dark);
    else if (b.kind == "Deer" || b.kind == "Impala") ellipsoid(m, tailRoot + Vec3(0, -0.06f, -0.03f), {0.05f, 0.08f, 0.03f}, flat(b.belly));
  }
  // Comes last because it gives coordinates to the vertices present now; a part added later would
  // have none.
  stripeCoat(m, b, false);
  return m;
}

// The same mesh serves all four legs. It extends down to -legTop(), so hanging it at legPivot puts
// the foot on the ground.
Mesh BuildLeg(const BodyPlan& b, int detail) {
  DetailScope coarse(detail);
  Mesh m;
  float len = b.legTop(), lw = b.legWidth;
  Paint coat = [b, len](const Vec3& at) {
    float y = at.y + len;  // height above the ground
    if (b.coat == Coat::Stripes) return b.coatColor;
    return y < len * 0.25f ? shade(b.coatColor, 0.8f) : b.coatColor;
  };
  if (detail >= kDetailLevels - 1) {
    // From afar a leg is a pixel or two wide: one tapering tube from the hip through the thigh's
    // bulk to the hoof.
    Paint far = [b, len, coat](const Vec3& at) { return b.kind != "Lion" && at.y < -len * 0.9f ? b.dark : coat(at); };
    // Points and radii pair up in order, the second pair being the thigh. The tube starts above
    // the hip so that its open top is hidden in the torso.
    tube(m, {{0, len * 0.1f, 0}, {0, -len * 0.12f, 0}, {0, -len * 0.36f, 0}, {0, -len * 0.55f, 0}, {0, -len * 0.93f, 0.01f}, {0, -len, 0.02f}},
         {lw * 1.1f, lw * 1.6f, lw, lw * 0.74f, lw * 0.6f, lw * 0.7f}, far, 4);
    stripeCoat(m, b, true);
    return m;
  }
  // Reaches 0.14 of the leg's length above the hip, so the joint is buried in the body.
  ellipsoid(m, {0, -len * 0.12f, 0}, {lw * 1.3f, len * 0.26f, lw * 1.9f}, coat);  // thigh
  tube(m, {0, -len * 0.1f, 0}, {0, -len * 0.55f, 0}, lw, lw * 0.75f, coat, 8, 8);
  tube(m, {0, -len * 0.55f, 0}, {0, -len * 0.93f, 0.01f}, lw * 0.72f, lw * 0.58f, coat, 8, 8);
  if (b.kind == "Lion") ellipsoid(m, {0, -len * 0.96f, 0.03f}, {lw * 0.9f, lw * 0.6f, lw * 1.2f}, coat);  // paw
  else tube(m, {0, -len * 0.93f, 0.01f}, {0, -len, 0.02f}, lw * 0.66f, lw * 0.7f, flat(b.dark));  // hoof
  stripeCoat(m, b, true);
  return m;
}

namespace {
using Cache = std::map<std::pair<std::string, int>, MeshPtr>;
MeshPtr shared(Cache& cache, const std::string& kind, int detail, Mesh (*build)(const BodyPlan&, int)) {
  // Must come before the lock below: for an unknown kind BodyPlanFor takes the same mutex, and a
  // thread locking it twice would hang.
  const BodyPlan& plan = BodyPlanFor(kind);
  detail = std::clamp(detail, 0, kDetailLevels - 1);
  std::lock_guard<std::mutex> hold(meshLock());
  // Keyed by the plan's kind, not the requested one, so all unknown kinds share the generic mesh.
  MeshPtr& slot = cache[{plan.kind, detail}];
  // Built while the lock is held, so two threads cannot build the same mesh twice; other requests
  // wait meanwhile.
  if (!slot) slot = std::make_shared<const Mesh>(build(plan, detail));
  return slot;
}
}  // namespace

MeshPtr AnimalTorsoMesh(const std::string& kind, int detail) {
  // Torso and leg each need their own cache, since the key does not say which part it is for.
  static Cache cache;
  return shared(cache, kind, detail, &BuildTorso);
}

MeshPtr AnimalLegMesh(const std::string& kind, int detail) {
  static Cache cache;
  return shared(cache, kind, detail, &BuildLeg);
}

}  // namespace sh
