#include "platform/engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <thread>

#include "platform/engine/physics/PhysicsWorldImpl.h"

namespace sh {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Bullet's pair test asked whether two bodies come within kContactDistance.
struct TouchProbe : btCollisionWorld::ContactResultCallback {
  bool touching = false;
  TouchProbe() { m_closestDistanceThreshold = kContactDistance; }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int,
                           int) override {
    if (cp.getDistance() <= kContactDistance) touching = true;
    return 0;
  }
};

BodyDesc boxAt(const Vec3& p, const Vec3& half = Vec3(0.5f), int layer = 0) {
  BodyDesc d;
  d.shape = Shape::box(half);
  d.position = p;
  d.layer = layer;
  return d;
}

BodyDesc sphereAt(const Vec3& p, float r, bool kinematic = false) {
  BodyDesc d;
  d.shape = Shape::sphere(r);
  d.position = p;
  d.kinematic = kinematic;
  return d;
}

std::shared_ptr<TriangleMesh> groundQuad(float half) {
  auto m = std::make_shared<TriangleMesh>();
  m->vertices = {{-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}};
  m->indices = {0, 1, 2, 0, 2, 3};  // faces up
  return m;
}

TEST(PhysicsQueries, LayerMaskSelectsBodies) {
  PhysicsWorld w;
  BodyId onThree = w.add(boxAt({0, 0, 5}, Vec3(0.5f), 3));
  struct Case { std::uint32_t mask; bool hits; };
  for (Case c : {Case{kAllLayers, true}, Case{1u << 3, true}, Case{~(1u << 3), false}, Case{0, false}}) {
    auto hit = w.raycast({0, 0, 0}, vec::forward, 100, {c.mask, Triggers::Include});
    EXPECT_EQ(hit.has_value(), c.hits) << "mask " << c.mask;
    if (hit) {
      EXPECT_EQ(hit->body, onThree);
    }
  }
}

TEST(PhysicsQueries, TriggersIgnoredOrIncludedAsAsked) {
  PhysicsWorld w;
  BodyDesc trigger = boxAt({0, 0, 3});
  trigger.trigger = true;
  BodyId t = w.add(trigger);
  BodyId wall = w.add(boxAt({0, 0, 6}));

  auto included = w.raycast({0, 0, 0}, vec::forward, 100, {kAllLayers, Triggers::Include});
  ASSERT_TRUE(included);
  EXPECT_EQ(included->body, t);
  auto ignored = w.raycast({0, 0, 0}, vec::forward, 100, {kAllLayers, Triggers::Ignore});
  ASSERT_TRUE(ignored);
  EXPECT_EQ(ignored->body, wall);

  EXPECT_EQ(w.overlapSphere({0, 0, 3}, 0.2f, {kAllLayers, Triggers::Ignore}).size(), 0u);
  EXPECT_EQ(w.overlapSphere({0, 0, 3}, 0.2f, {kAllLayers, Triggers::Include}).size(), 1u);
  EXPECT_FALSE(w.checkCapsule({0, 0, 2.8f}, {0, 0, 3.2f}, 0.1f, {kAllLayers, Triggers::Ignore}));
  EXPECT_TRUE(w.checkCapsule({0, 0, 2.8f}, {0, 0, 3.2f}, 0.1f, {kAllLayers, Triggers::Include}));
}

TEST(PhysicsQueries, RayHitGivesPointNormalDistanceAndUser) {
  PhysicsWorld w;
  int tag = 7;
  BodyDesc d = boxAt({0, 0, 5});
  d.user = &tag;
  BodyId id = w.add(d);
  auto hit = w.raycast({0, 0, 0}, {0, 0, 2}, 100);  // direction need not be unit length
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
  EXPECT_EQ(hit->body, id);
  EXPECT_EQ(hit->user, &tag);
  EXPECT_FALSE(w.raycast({0, 0, 0}, vec::forward, 4.4f)) << "the box lies beyond max distance";
  EXPECT_TRUE(w.raycast({0, 0, 0}, vec::forward, kInf)) << "infinite reach";
}

TEST(PhysicsQueries, BadInputFindsNothing) {
  PhysicsWorld w;
  w.add(boxAt({0, 0, 0}, Vec3(10)));
  const Vec3 o(0, 0, -20);
  EXPECT_FALSE(w.raycast(o, vec::forward, 0));
  EXPECT_FALSE(w.raycast(o, vec::forward, -5));
  EXPECT_FALSE(w.raycast(o, Vec3(0), 100));
  EXPECT_FALSE(w.raycast(o, Vec3(kNaN, 0, 1), 100));
  EXPECT_FALSE(w.raycast(Vec3(kNaN), vec::forward, 100));
  EXPECT_FALSE(w.raycast(o, vec::forward, kNaN));
  EXPECT_TRUE(w.raycastAll(o, vec::forward, -1).empty());
  EXPECT_FALSE(w.sphereCast(o, 0, vec::forward, 100));
  EXPECT_FALSE(w.sphereCast(o, -1, vec::forward, 100));
  EXPECT_TRUE(w.sphereCastAll(o, kNaN, vec::forward, 100).empty());
  EXPECT_FALSE(w.linecast(o, o));
  EXPECT_FALSE(w.checkCapsule({0, 0, 0}, {0, 1, 0}, 0));
  EXPECT_FALSE(w.checkCapsule(Vec3(kNaN), {0, 1, 0}, 1));
  EXPECT_TRUE(w.overlapSphere({0, 0, 0}, 0).empty());
}

TEST(PhysicsQueries, DegenerateBodiesAreNeverHit) {
  PhysicsWorld w;
  w.add(sphereAt({0, 0, 5}, 0));
  BodyDesc flat = boxAt({0, 0, 8}, Vec3(1, 0, 1));
  w.add(flat);
  BodyDesc capsule;
  capsule.shape = Shape::capsule(0.5f, 0);
  capsule.position = {0, 0, 11};
  w.add(capsule);
  w.add(BodyDesc{Shape::triangles(std::make_shared<TriangleMesh>()), {0, 0, 14}});
  EXPECT_TRUE(w.raycastAll({0, 0, 0}, vec::forward, 100).empty());
  w.step();
  EXPECT_TRUE(w.events().collisionBegan.empty());
}

TEST(PhysicsQueries, RaysDoNotHitTheBodyTheyStartIn) {
  PhysicsWorld w;
  BodyDesc capsule;
  capsule.shape = Shape::capsule(0.5f, 2);
  capsule.kinematic = true;
  w.add(capsule);  // a player capsule around the camera
  BodyId wall = w.add(boxAt({0, 0, 5}));
  auto hit = w.raycast({0, 0.3f, 0}, vec::forward, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, wall);
  EXPECT_EQ(w.raycastAll({0, 0.3f, 0}, vec::forward, 100).size(), 1u);
  auto swept = w.sphereCast({0, 0, 0}, 0.3f, vec::forward, 100);
  ASSERT_TRUE(swept);
  EXPECT_EQ(swept->body, wall);
  EXPECT_NEAR(swept->distance, 4.2f, 1e-2f);
}

TEST(PhysicsQueries, AllHitsComeByDistanceThenId) {
  PhysicsWorld w;
  BodyId far = w.add(boxAt({0, 0, 9}));
  BodyId nearB = w.add(boxAt({0.3f, 0, 3}));
  BodyId nearA = w.add(boxAt({-0.3f, 0, 3}));  // same face distance as nearB, higher id
  auto hits = w.raycastAll({0, 0, 0}, vec::forward, 100);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].body, nearB);
  EXPECT_EQ(hits[1].body, nearA);
  EXPECT_EQ(hits[2].body, far);
  EXPECT_NEAR(hits[2].distance, 8.5f, 1e-3f);
}

// The sight check of an NPC: a sphere swept from the eye towards its target, with a blocker
// between them, must report both the blocker and the target, nearest first, and the NPC's own
// body that the sweep starts in at distance 0.
TEST(PhysicsQueries, SphereCastAllThroughBlockerAndTarget) {
  PhysicsWorld w;
  BodyDesc self;
  self.shape = Shape::capsule(0.4f, 1.8f);
  self.kinematic = true;
  BodyId npc = w.add(self);
  BodyId blocker = w.add(boxAt({0, 0.5f, 4}, {2, 1, 0.2f}));
  BodyDesc player;
  player.shape = Shape::capsule(0.5f, 2);
  player.position = {0.1f, 0, 10};
  BodyId target = w.add(player);

  auto hits = w.sphereCastAll({0, 0.5f, 0}, 0.14f, vec::forward, 10);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].body, npc);
  EXPECT_EQ(hits[0].distance, 0.0f);
  EXPECT_NEAR(hits[0].normal.z, -1.0f, 1e-5f);
  EXPECT_EQ(hits[1].body, blocker);
  EXPECT_NEAR(hits[1].distance, 3.8f - 0.14f, 2e-2f);
  EXPECT_EQ(hits[2].body, target);
  EXPECT_NEAR(hits[2].distance, 10 - 0.5f - 0.14f, 5e-2f);

  auto closest = w.sphereCast({0, 0.5f, 0}, 0.14f, vec::forward, 10);
  ASSERT_TRUE(closest);
  EXPECT_EQ(closest->body, blocker);
  EXPECT_EQ(w.sphereCastAll({0, 0.5f, 0}, 0.14f, vec::forward, 3).size(), 1u) << "max distance";
}

TEST(PhysicsQueries, CapsuleCheckBetweenTwoPoints) {
  PhysicsWorld w;
  w.add(boxAt({5, 0, 0}, Vec3(0.5f), 1));
  struct Case { Vec3 a, b; float r; std::uint32_t mask; bool overlaps; const char* what; };
  const Case cases[] = {
      {{0, 0, 0}, {10, 0, 0}, 0.25f, kAllLayers, true, "corridor through the box"},
      {{0, 0, 2}, {10, 0, 2}, 0.25f, kAllLayers, false, "corridor beside the box"},
      {{0, 0, 1}, {10, 0, 1}, 0.6f, kAllLayers, true, "wide corridor grazes it"},
      {{0, 0, 0}, {10, 0, 0}, 0.25f, 1u << 3, false, "box's layer not in mask"},
      {{5, 0, 0}, {5, 0, 0}, 0.25f, kAllLayers, true, "zero-length capsule inside the box"},
      {{0, 0, 0}, {0, 0, 0}, 0.25f, kAllLayers, false, "zero-length capsule in the clear"},
      {{5, 3, 0}, {5, 0.8f, 0}, 0.25f, kAllLayers, false, "vertical capsule ending above"},
      {{5, 3, 0}, {5, 0.7f, 0}, 0.25f, kAllLayers, true, "vertical capsule touching the top"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(w.checkCapsule(c.a, c.b, c.r, {c.mask, Triggers::Include}), c.overlaps) << c.what;
}

TEST(PhysicsQueries, OverlapSphereListsBodiesById) {
  PhysicsWorld w;
  BodyId a = w.add(boxAt({1, 0, 0}));
  BodyId b = w.add(sphereAt({-1, 0, 0}, 0.5f));
  w.add(boxAt({5, 0, 0}));
  auto found = w.overlapSphere({0, 0, 0}, 0.7f);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], a);
  EXPECT_EQ(found[1], b);
}

TEST(PhysicsQueries, MeshFacesAreOneSidedForRays) {
  PhysicsWorld w;
  BodyId ground = w.add(BodyDesc{Shape::triangles(groundQuad(50))});
  auto down = w.raycast({3, 10, 3}, vec::down, 100);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->body, ground);
  EXPECT_NEAR(down->distance, 10, 1e-3f);
  EXPECT_NEAR(down->normal.y, 1, 1e-3f);
  EXPECT_FALSE(w.raycast({3, -10, 3}, vec::up, 100));
  EXPECT_TRUE(w.checkCapsule({0, 0.2f, 0}, {0, 2, 0}, 0.25f));
}

// Bodies of one mesh share its tree, whatever their scale, and each keeps its own placement.
TEST(PhysicsQueries, BodiesOfOneMeshShareItsTreeAtTheirOwnScale) {
  auto quad = groundQuad(5);
  PhysicsWorld w;
  BodyId plain = w.add(BodyDesc{Shape::triangles(quad), {0, 0, 0}});
  BodyId wide = w.add(BodyDesc{Shape::triangles(quad, Vec3(4, 1, 4)), {0, -2, 0}});
  auto nearHit = w.raycast({3, 10, 3}, vec::down, 100);
  ASSERT_TRUE(nearHit);
  EXPECT_EQ(nearHit->body, plain);
  auto farHit = w.raycast({15, 10, 15}, vec::down, 100);
  ASSERT_TRUE(farHit) << "only the scaled copy reaches out to 20";
  EXPECT_EQ(farHit->body, wide);
  EXPECT_NEAR(farHit->distance, 12, 1e-3f);
  EXPECT_FALSE(w.raycast({15, -10, 15}, vec::up, 100)) << "scaled faces stay one-sided";
  w.remove(plain);
  EXPECT_TRUE(w.raycast({3, 10, 3}, vec::down, 100)) << "the shared tree outlives the first body";
}

// Ground of heights height(x, z) laid out as a height grid (cells `spacing` apart from `origin`),
// or the same triangles as a plain soup.
template <class Height>
std::shared_ptr<TriangleMesh> groundGrid(int columns, int rows, float spacing, Vec2 origin, bool asGrid, Height height) {
  auto m = std::make_shared<TriangleMesh>();
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i) {
      float x = origin.x + float(i) * spacing, z = origin.y + float(j) * spacing;
      m->vertices.emplace_back(x, height(x, z), z);
    }
  auto at = [&](int i, int j) { return std::uint32_t(j * columns + i); };
  for (int j = 0; j + 1 < rows; ++j)
    for (int i = 0; i + 1 < columns; ++i)
      m->indices.insert(m->indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)});
  if (asGrid) m->grid = TriangleMesh::Grid{columns, rows, spacing, origin};
  return m;
}

// Rolling ground.
std::shared_ptr<TriangleMesh> rollingGrid(int columns, int rows, float spacing, Vec2 origin, bool asGrid) {
  return groundGrid(columns, rows, spacing, origin, asGrid,
                    [](float x, float z) { return 1.5f * std::sin(x * 0.3f) + std::cos(z * 0.21f) + 4.0f; });
}

// Ground rising `rise` per metre along x, n by n points 2 m apart round the origin.
std::shared_ptr<TriangleMesh> slopeGrid(int n, float rise, bool asGrid) {
  float corner = -float(n - 1);
  return groundGrid(n, n, 2.0f, {corner, corner}, asGrid, [rise](float x, float) { return rise * x; });
}

// A body of a height grid is hit, swept and walked on exactly where its triangles are, placed,
// scaled and one-sided like any mesh body.
TEST(PhysicsQueries, AHeightGridCollidesLikeItsTriangles) {
  const Vec2 origin(-23, -11);
  for (Vec3 scale : {Vec3(1), Vec3(2, 0.5f, 1.5f)}) {
    SCOPED_TRACE(scale.x);
    PhysicsWorld grid, soup;
    const Vec3 at(3, -1, 5);
    grid.add(BodyDesc{Shape::triangles(rollingGrid(25, 19, 2.0f, origin, true), scale), at});
    soup.add(BodyDesc{Shape::triangles(rollingGrid(25, 19, 2.0f, origin, false), scale), at});
    struct Ray { Vec3 from, direction; };
    for (const Ray& r : {Ray{{0, 20, 0}, vec::down}, Ray{{-17.3f, 30, 12.9f}, {0.3f, -1, 0.2f}}, Ray{{-40, 5, 0}, {1, -0.05f, 0.02f}},
                         Ray{{5, -20, 5}, vec::up}, Ray{{100, 20, 100}, vec::down}}) {
      auto a = grid.raycast(r.from, r.direction, 200), b = soup.raycast(r.from, r.direction, 200);
      ASSERT_EQ(a.has_value(), b.has_value()) << r.from.x;
      if (!a) continue;
      EXPECT_NEAR(a->distance, b->distance, 1e-3f);
      // (Bullet's scaled tree gives the normal of the unscaled face; the grid's is the scaled one.)
      if (scale == Vec3(1)) {
        EXPECT_NEAR(glm::length(a->normal - b->normal), 0, 1e-3f);
      }
      auto sa = grid.sphereCast(r.from, 0.4f, r.direction, 200), sb = soup.sphereCast(r.from, 0.4f, r.direction, 200);
      ASSERT_EQ(sa.has_value(), sb.has_value());
      if (sa) {
        EXPECT_NEAR(sa->distance, sb->distance, 1e-2f);
      }
    }
    EXPECT_FALSE(grid.raycast({0, -20, 0}, vec::up, 100)) << "faces up only";
    // A capsule walked across the slopes ends where it ends on the soup.
    BodyDesc capsule{Shape::capsule(0.4f, 1.8f), {0, 12, 0}};
    capsule.kinematic = true;
    BodyId g = grid.add(capsule), s = soup.add(capsule);
    CharacterMove mg, ms;
    for (int k = 0; k < 150; ++k) {
      Vec3 motion = Vec3(0.08f, -0.2f, 0.05f);
      mg = grid.moveCharacter(g, motion, {});
      ms = soup.moveCharacter(s, motion, {});
    }
    EXPECT_TRUE(mg.grounded);
    EXPECT_NEAR(glm::length(mg.position - ms.position), 0, 0.02f);
  }
}

// A hunter on a height grid: standing still on a slope it stays put and grounded frame after
// frame; a body that appears inside it pushes it out; one sunk below its core (where the face
// geometry leaves the answer to the general solver) rises out of the ground as on the soup.
TEST(PhysicsQueries, OnAHeightGridAHunterStandsPushesOutAndRises) {
  auto slope = [](bool asGrid) { return slopeGrid(21, 0.36f, asGrid); };
  CharacterSettings settings;
  BodyDesc hunter{Shape::capsule(0.4f, 1.8f), {0.3f, 3, 0.7f}};
  hunter.kinematic = true;
  const float dt = 1.0f / 60;

  PhysicsWorld w;
  w.add(BodyDesc{Shape::triangles(slope(true))});
  BodyId h = w.add(hunter);
  CharacterMove m;
  for (int i = 0; i < 120; ++i) m = w.moveCharacter(h, Vec3(0, -9.8f * dt, 0), settings);  // falls, lands
  ASSERT_TRUE(m.grounded);
  const Vec3 rest = m.position;
  for (int i = 0; i < 300; ++i) {
    m = w.moveCharacter(h, Vec3(0, -2 * dt, 0), settings);
    ASSERT_TRUE(m.grounded) << "frame " << i;
  }
  EXPECT_NEAR(glm::length(m.position - rest), 0, 1e-4f) << "a 20 degree slope holds it";

  w.add(boxAt(m.position + Vec3(0.7f, 0, 0), {0.5f, 1, 0.5f}));  // appears overlapping it
  m = w.moveCharacter(h, Vec3(0, -2 * dt, 0), settings);
  EXPECT_LT(m.position.x, rest.x - 0.15f) << "pushed out of the box";

  for (bool asGrid : {true, false}) {
    SCOPED_TRACE(asGrid ? "grid" : "soup");
    PhysicsWorld sunk;
    sunk.add(BodyDesc{Shape::triangles(slope(asGrid))});
    hunter.position = {0.3f, 0.2f, 0.7f};  // the ground passes through its axis
    BodyId s = sunk.add(hunter);
    for (int i = 0; i < 10; ++i) m = sunk.moveCharacter(s, Vec3(0, -2 * dt, 0), settings);
    EXPECT_TRUE(m.grounded);
    // Pushed out along the slope's normal, it stands on the slope.
    EXPECT_NEAR(m.position.y, 0.36f * m.position.x + 0.4f * std::sqrt(1 + 0.36f * 0.36f) + 0.5f, 0.01f);
  }
}

// A wide body appearing over the capsule pushes it out by more than a move's usual reach; the
// rest of that move then looks beyond what the move gathered at its start (here, past the
// ground's faces gathered), and still stands the capsule on the ground beside the body.
TEST(PhysicsQueries, PushedFarOutOfAWideBodyItStandsBesideIt) {
  auto flat = slopeGrid(11, 0, true);
  PhysicsWorld w;
  w.add(BodyDesc{Shape::triangles(flat)});
  BodyDesc hunter{Shape::capsule(0.5f, 2), {0.1f, 1.2f, 0.1f}};
  hunter.kinematic = true;
  BodyId h = w.add(hunter);
  CharacterSettings settings;
  CharacterMove m;
  for (int i = 0; i < 20; ++i) m = w.moveCharacter(h, Vec3(0, -0.2f, 0), settings);
  ASSERT_TRUE(m.grounded);
  w.add(boxAt({0.5f, 0.5f, 0.1f}, {3.5f, 3.5f, 4}));  // the capsule deep inside, its nearest way out at x -3
  m = w.moveCharacter(h, Vec3(0, -2.0f / 60, 0), settings);
  EXPECT_NEAR(m.position.x, -3.5f, 0.02f);
  EXPECT_NEAR(m.position.y, 1.0f, 0.02f);
  EXPECT_TRUE(m.grounded);
  for (int i = 0; i < 30; ++i) m = w.moveCharacter(h, Vec3(-1, -2, 0) / 60.0f, settings);
  EXPECT_TRUE(m.grounded);
  EXPECT_NEAR(m.position.y, 1.0f, 0.02f);
  EXPECT_NEAR(m.position.x, -4.0f, 0.03f);
}

// A hunter's moves keep the ground's faces round where it walks; ground that is moved, reshaped
// or taken away under it is met as it now is, on a grid as on a soup, and a walk far across the
// ground keeps it standing at the ground's height.
TEST(PhysicsQueries, GroundMovedOrReshapedUnderAHunterIsMetAsItNowIs) {
  for (bool asGrid : {true, false}) {
    SCOPED_TRACE(asGrid ? "grid" : "soup");
    auto ground = [asGrid](float rise) { return slopeGrid(31, rise, asGrid); };
    PhysicsWorld w;
    BodyId g = w.add(BodyDesc{Shape::triangles(ground(0))});
    BodyDesc hunter{Shape::capsule(0.4f, 1.8f), {0.3f, 1.2f, 0.7f}};
    hunter.kinematic = true;
    BodyId h = w.add(hunter);
    CharacterSettings settings;
    const float dt = 1.0f / 60;
    auto settle = [&] {
      CharacterMove m;
      for (int i = 0; i < 40; ++i) m = w.moveCharacter(h, Vec3(0, -9.8f * dt, 0), settings);
      return m;
    };
    CharacterMove m = settle();
    ASSERT_TRUE(m.grounded);
    EXPECT_NEAR(m.position.y, 0.9f, 0.01f);

    w.setPose(g, {0, 0.25f, 0}, kIdentity);  // raised under it: pushed up onto it
    m = settle();
    EXPECT_TRUE(m.grounded);
    EXPECT_NEAR(m.position.y, 1.15f, 0.01f);

    w.setShape(g, Shape::triangles(ground(0.2f)));  // a slope in its place
    m = settle();
    EXPECT_TRUE(m.grounded);
    EXPECT_NEAR(m.position.y, 0.25f + 0.2f * m.position.x + 0.4f * std::sqrt(1 + 0.04f) + 0.5f, 0.01f);

    // Walking 20 m up the slope, far past the faces it started among.
    for (int i = 0; i < 300; ++i) m = w.moveCharacter(h, Vec3(4 * dt, -2 * dt, 0), settings);
    EXPECT_TRUE(m.grounded);
    EXPECT_GT(m.position.x, 19.0f);
    EXPECT_NEAR(m.position.y, 0.25f + 0.2f * m.position.x + 0.4f * std::sqrt(1 + 0.04f) + 0.5f, 0.01f);

    w.setPose(g, {0, -50, 0}, kIdentity);  // taken away: it falls
    m = w.moveCharacter(h, Vec3(0, -9.8f * dt, 0), settings);
    EXPECT_FALSE(m.grounded);
    EXPECT_LT(m.position.y, 0.25f + 0.2f * 20 + 0.9f);
  }
}

// A soup whose grid does not describe it (here a triangle turned over) is collided with as the
// soup it is.
TEST(PhysicsQueries, ASoupThatIsNotItsGridIsTakenAsASoup) {
  auto m = rollingGrid(5, 5, 1.0f, {0, 0}, true);
  std::swap(m->indices[0], m->indices[1]);
  PhysicsWorld w;
  w.add(BodyDesc{Shape::triangles(m)});
  EXPECT_TRUE(w.raycast({0.2f, -20, 0.2f}, vec::up, 100)) << "the turned-over face fronts downwards";
  EXPECT_FALSE(w.raycast({0.2f, 20, 0.2f}, vec::down, 100));
}

// Meshes made ready on other threads while this one adds bodies of them: each body collides
// with its own mesh. Nothing happens for no mesh or a broken one.
TEST(PhysicsQueries, MeshesPreparedOnOtherThreadsAreTheOnesBodiesUse) {
  std::vector<std::shared_ptr<TriangleMesh>> meshes;
  for (int k = 0; k < 6; ++k) meshes.push_back(rollingGrid(30, 30, 1.0f, {float(k) * 40, 0}, k % 2 == 0));
  std::vector<std::thread> helpers;
  for (int t = 0; t < 3; ++t)
    helpers.emplace_back([&meshes, t] {
      for (size_t k = 0; k < meshes.size(); ++k) PhysicsWorld::prepareMesh(meshes[(k + size_t(t)) % meshes.size()]);
    });
  PhysicsWorld w;
  std::vector<BodyId> bodies;
  for (const auto& m : meshes) bodies.push_back(w.add(BodyDesc{Shape::triangles(m)}));
  for (std::thread& h : helpers) h.join();
  for (size_t k = 0; k < meshes.size(); ++k) {
    auto hit = w.raycast({float(k) * 40 + 15.2f, 50, 14.7f}, vec::down, 100);
    ASSERT_TRUE(hit) << k;
    EXPECT_EQ(hit->body, bodies[k]);
  }
  PhysicsWorld::prepareMesh(nullptr);
  auto broken = groundQuad(1);
  broken->indices.back() = 99;
  PhysicsWorld::prepareMesh(broken);
  w.add(BodyDesc{Shape::triangles(broken), {500, 0, 500}});
  EXPECT_FALSE(w.raycast({500, 5, 500}, vec::down, 10)) << "a broken mesh collides with nothing";
}

// A convex body near a mesh or a height field touches it exactly when Bullet's own pair test says
// it does, whichever way round the pair comes: boxes, spheres and capsules at all turns, resting
// on the faces, hovering just over them, sunk into them.
TEST(PhysicsQueries, TouchingAMeshIsWhatBulletsPairTestFinds) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &configuration);
  auto soup = rollingGrid(20, 20, 1.5f, {-15, -15}, false);
  btTriangleIndexVertexArray data(int(soup->indices.size() / 3), reinterpret_cast<int*>(soup->indices.data()), 3 * sizeof(std::uint32_t),
                                  int(soup->vertices.size()), &soup->vertices[0].x, sizeof(Vec3));
  btBvhTriangleMeshShape tree(&data, true);
  btScaledBvhTriangleMeshShape scaledTree(&tree, btVector3(1.3f, 0.8f, 1.1f));
  std::vector<float> heights;
  for (const Vec3& v : soup->vertices) heights.push_back(v.y);
  auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
  btHeightfieldTerrainShape field(20, 20, heights.data(), *lo, *hi, 1, false);
  field.setLocalScaling(btVector3(1.5f, 1, 1.5f));
  btCapsuleShape capsule(0.4f, 1.0f);
  btSphereShape sphere(0.7f);
  btBoxShape box(btVector3(0.95f, 0.65f, 2.0f));

  struct Ground { btCollisionShape* shape; btTransform pose; };
  const Ground grounds[] = {{&tree, btTransform::getIdentity()},
                            {&scaledTree, btTransform(btQuaternion(btVector3(0, 1, 0), 0.4f), btVector3(1, -0.5f, 2))},
                            {&field, btTransform(btQuaternion::getIdentity(), btVector3(-1.5f, (*lo + *hi) / 2, -1.5f))}};
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> across(-9, 9), unit(-1, 1), angle(0, 6.3f);
  int touching = 0, apart = 0;
  for (const Ground& g : grounds) {
    btCollisionObject ground;
    ground.setCollisionShape(g.shape);
    ground.setWorldTransform(g.pose);
    for (btConvexShape* shape : {static_cast<btConvexShape*>(&capsule), static_cast<btConvexShape*>(&sphere),
                                 static_cast<btConvexShape*>(&box)}) {
      btCollisionObject body;
      body.setCollisionShape(shape);
      for (int k = 0; k < 300; ++k) {
        float x = across(rng), z = across(rng);
        // Dropped onto the ground from above: the first height a ray meets, then a little off it.
        btVector3 top(x, 50, z), bottom(x, -50, z);
        btCollisionWorld::ClosestRayResultCallback ray(top, bottom);
        btTransform from(btQuaternion::getIdentity(), top), to(btQuaternion::getIdentity(), bottom);
        btCollisionWorld::rayTestSingle(from, to, &ground, g.shape, g.pose, ray);
        if (!ray.hasHit()) continue;
        btVector3 axis(unit(rng), unit(rng), unit(rng));
        btQuaternion turn = axis.fuzzyZero() ? btQuaternion::getIdentity() : btQuaternion(axis.normalized(), angle(rng));
        btVector3 lowest, highest;
        shape->getAabb(btTransform(turn), lowest, highest);
        float off = k % 3 == 0 ? 0.02f * unit(rng) : 0.3f * unit(rng);
        body.setWorldTransform(btTransform(turn, ray.m_hitPointWorld + btVector3(0, -lowest.y() + off, 0)));
        TouchProbe probe;
        world.contactPairTest(&body, &ground, probe);
        EXPECT_EQ(bodiesTouch(world, body, ground), probe.touching) << x << " " << z << " off " << off;
        EXPECT_EQ(bodiesTouch(world, ground, body), probe.touching);
        (probe.touching ? touching : apart)++;
      }
    }
  }
  EXPECT_GT(touching, 300);
  EXPECT_GT(apart, 300);
}

TEST(PhysicsQueries, DisabledAndMovedBodies) {
  PhysicsWorld w;
  BodyId id = w.add(boxAt({0, 0, 5}));
  w.setEnabled(id, false);
  EXPECT_FALSE(w.raycast({0, 0, 0}, vec::forward, 100));
  w.setEnabled(id, true);
  w.setPose(id, {0, 0, 8}, kIdentity);
  auto hit = w.raycast({0, 0, 0}, vec::forward, 100);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
  w.setPose(id, Vec3(kNaN), kIdentity);
  EXPECT_EQ(w.body(id)->position, Vec3(0, 0, 8)) << "a NaN pose is refused";
  w.remove(id);
  EXPECT_FALSE(w.contains(id));
  EXPECT_FALSE(w.raycast({0, 0, 0}, vec::forward, 100));
}

// A moving body nudged in small steps (the broadphase hears of it only now and then) is met by
// queries and contacts exactly where it is: neither where it was nor anywhere in its box's room.
TEST(PhysicsQueries, AMovingBodyNudgedAlongIsMetExactlyWhereItIs) {
  PhysicsWorld w;
  w.add(boxAt({0, 0, 0}));
  BodyId mover = w.add(sphereAt({3, 0, 0}, 0.5f, true));
  int began = 0, ended = 0;
  for (int i = 0; i <= 500; ++i) {
    float x = i <= 250 ? 3.0f - 0.01f * float(i) : 0.5f + 0.01f * float(i - 250);
    w.setPose(mover, {x, 0, 0}, kIdentity);
    w.step();
    began += int(w.events().collisionBegan.size());
    ended += int(w.events().collisionEnded.size());
    SCOPED_TRACE("sphere at x " + std::to_string(x));
    if (x < 0.98f || x > 1.02f) {
      EXPECT_EQ(began - ended, x < 1 ? 1 : 0);
    }
    if (x < 0.6f) continue;
    auto through = w.raycast({x, 0, -5}, vec::forward, 10);
    ASSERT_TRUE(through);
    EXPECT_EQ(through->body, mover);
    EXPECT_NEAR(through->distance, 4.5f, 1e-3f);
    EXPECT_FALSE(w.raycast({x, 0.52f, -5}, vec::forward, 10)) << "just over the sphere";
    EXPECT_EQ(w.overlapSphere({x + 0.45f, 0, 0}, 0.01f), std::vector<BodyId>{mover});
    if (x > 1.2f) {
      EXPECT_TRUE(w.overlapSphere({x + 0.6f, 0, 0}, 0.05f).empty());
    }
  }
  EXPECT_EQ(began, 1);
  EXPECT_EQ(ended, 1);
}

// --- contacts --------------------------------------------------------------------------------

struct ContactFixture : ::testing::Test {
  PhysicsWorld w;
  BodyId wall = w.add(boxAt({0, 0, 0}));
  BodyId mover = w.add(sphereAt({5, 0, 0}, 0.5f, true));

  void moveTo(float x) {
    w.setPose(mover, {x, 0, 0}, kIdentity);
    w.step();
  }
};

TEST_F(ContactFixture, CollisionBeginsOnceAndEnds) {
  moveTo(3);
  EXPECT_TRUE(w.events().collisionBegan.empty());
  moveTo(1.0f);  // surfaces meet
  ASSERT_EQ(w.events().collisionBegan.size(), 1u);
  EXPECT_EQ(w.events().collisionBegan[0].a, wall);
  EXPECT_EQ(w.events().collisionBegan[0].b, mover);
  moveTo(0.9f);
  EXPECT_TRUE(w.events().collisionBegan.empty()) << "an ongoing contact begins once";
  moveTo(4);
  ASSERT_EQ(w.events().collisionEnded.size(), 1u);
  EXPECT_TRUE(w.events().triggerBegan.empty());
}

TEST_F(ContactFixture, TriggerContactsAreReportedApart) {
  w.setTrigger(wall, true);
  moveTo(0.5f);
  EXPECT_TRUE(w.events().collisionBegan.empty());
  ASSERT_EQ(w.events().triggerBegan.size(), 1u);
  moveTo(6);
  EXPECT_EQ(w.events().triggerEnded.size(), 1u);
}

TEST_F(ContactFixture, StaticPairsReportNothing) {
  BodyDesc trigger = boxAt({0, 0.5f, 0});
  trigger.trigger = true;
  w.add(trigger);
  w.add(boxAt({0.5f, 0, 0}));
  w.step();
  EXPECT_TRUE(w.events().collisionBegan.empty());
  EXPECT_TRUE(w.events().triggerBegan.empty());
}

TEST_F(ContactFixture, DisablingEndsContactsRemovingDropsThem) {
  moveTo(0.8f);
  ASSERT_EQ(w.events().collisionBegan.size(), 1u);
  w.setEnabled(wall, false);
  w.step();
  EXPECT_EQ(w.events().collisionEnded.size(), 1u);
  w.setEnabled(wall, true);
  w.step();
  EXPECT_EQ(w.events().collisionBegan.size(), 1u);
  w.remove(wall);
  w.step();
  EXPECT_TRUE(w.events().collisionEnded.empty());
}

// One body reporting contacts is enough. A pair neither body reports is not looked at: its contact
// ends unreported and is found again, as begun, once one body reports again.
TEST_F(ContactFixture, PairsNeitherBodyReportsAreLeftAlone) {
  w.setReportsContacts(wall, false);
  moveTo(0.8f);
  EXPECT_EQ(w.events().collisionBegan.size(), 1u);
  w.setReportsContacts(mover, false);
  moveTo(0.7f);
  EXPECT_TRUE(w.events().collisionEnded.empty());
  moveTo(4);
  EXPECT_TRUE(w.events().collisionEnded.empty());
  moveTo(0.8f);
  EXPECT_TRUE(w.events().collisionBegan.empty());
  w.setReportsContacts(wall, true);
  w.step();
  EXPECT_EQ(w.events().collisionBegan.size(), 1u);
  moveTo(4);
  EXPECT_EQ(w.events().collisionEnded.size(), 1u);
}

TEST_F(ContactFixture, IgnoredPairsReportNoContactButQueriesSeeBoth) {
  w.ignorePair(wall, mover);
  EXPECT_TRUE(w.isIgnored(mover, wall));
  moveTo(0.5f);
  EXPECT_TRUE(w.events().collisionBegan.empty());
  EXPECT_EQ(w.overlapSphere({0.5f, 0, 0}, 0.1f).size(), 2u);
  w.ignorePair(wall, mover, false);
  w.step();
  EXPECT_EQ(w.events().collisionBegan.size(), 1u) << "restored pair touching again";
}

// A crowd of balls, some moving, shuffled about for many steps while bodies switch between moving
// and static, off and on, reporting or not, and pairs are ignored and restored. After every step
// the pairs the events say are touching are exactly those with a moving ball in them, enabled,
// not ignored, one of them reporting and within kContactDistance of each other; no pair begins
// twice or ends untouched.
TEST(PhysicsContacts, EveryTouchingPairWithAMovingBodyIsReportedOnce) {
  PhysicsWorld w;
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(0, 1), spot(-3, 3), nudge(-0.3f, 0.3f);
  struct Ball {
    BodyId id;
    Vec3 p;
    float r;
    bool kinematic, enabled = true, reports = true;
  };
  std::vector<Ball> balls;
  for (int i = 0; i < 60; ++i) {
    Ball b{kNoBody, {spot(rng), spot(rng) * 0.3f, spot(rng)}, 0.3f + 0.3f * unit(rng), i % 4 == 0};
    b.id = w.add(sphereAt(b.p, b.r, b.kinematic));
    balls.push_back(b);
  }
  using Pair = std::pair<BodyId, BodyId>;
  auto key = [](BodyId a, BodyId b) { return a < b ? Pair{a, b} : Pair{b, a}; };
  std::set<Pair> touching, ignored;
  int checked = 0;
  for (int round = 0; round < 200; ++round) {
    for (Ball& b : balls) {
      if (round > 0 && unit(rng) < 0.5f) continue;
      b.p = glm::clamp(b.p + Vec3(nudge(rng), nudge(rng) * 0.3f, nudge(rng)), Vec3(-3, -1, -3), Vec3(3, 1, 3));
      w.setPose(b.id, b.p, kIdentity);
      if (unit(rng) < 0.03f) w.setKinematic(b.id, b.kinematic = !b.kinematic);
      if (unit(rng) < 0.02f) w.setEnabled(b.id, b.enabled = !b.enabled);
      if (unit(rng) < 0.02f) {
        w.setReportsContacts(b.id, b.reports = !b.reports);
        for (auto it = touching.begin(); it != touching.end();)  // dropped unreported
          it = !w.body(it->first)->reportsContacts && !w.body(it->second)->reportsContacts ? touching.erase(it)
                                                                                            : std::next(it);
      }
    }
    if (unit(rng) < 0.2f) {
      Pair p = key(balls[rng() % balls.size()].id, balls[rng() % balls.size()].id);
      bool ignore = !ignored.count(p);
      w.ignorePair(p.first, p.second, ignore);
      if (p.first != p.second) ignore ? (void)ignored.insert(p) : (void)ignored.erase(p);
    }
    w.step();
    const ContactEvents& ev = w.events();
    EXPECT_TRUE(ev.triggerBegan.empty() && ev.triggerEnded.empty());
    for (const ContactPair& p : ev.collisionEnded) EXPECT_EQ(touching.erase({p.a, p.b}), 1u) << "round " << round;
    for (const ContactPair& p : ev.collisionBegan) EXPECT_TRUE(touching.insert({p.a, p.b}).second) << "round " << round;

    for (size_t i = 0; i < balls.size(); ++i)
      for (size_t j = i + 1; j < balls.size(); ++j) {
        const Ball &a = balls[i], &b = balls[j];
        float gap = glm::length(a.p - b.p) - a.r - b.r;
        if (std::abs(gap - kContactDistance) < 1e-3f) continue;  // too close to call
        bool expected = gap <= kContactDistance && a.enabled && b.enabled && (a.kinematic || b.kinematic) &&
                        (a.reports || b.reports) && !ignored.count(key(a.id, b.id));
        EXPECT_EQ(touching.count(key(a.id, b.id)) != 0, expected)
            << "round " << round << ": " << a.id << " and " << b.id << " at gap " << gap;
        checked += expected;
      }
  }
  EXPECT_GT(checked, 1000) << "the crowd touches often enough to tell";
}

// --- character capsule -----------------------------------------------------------------------

struct CharacterFixture : ::testing::Test {
  PhysicsWorld w;
  BodyId ground = w.add(BodyDesc{Shape::triangles(groundQuad(50))});
  BodyId player = addPlayer({0, 1.2f, 0});
  CharacterSettings settings;  // step 0.3, slope 45

  BodyId addPlayer(const Vec3& p) {
    BodyDesc d;
    d.shape = Shape::capsule(0.5f, 2);
    d.position = p;
    d.kinematic = true;
    return w.add(d);
  }
  CharacterMove walk(const Vec3& velocity, int frames, float dt = 0.02f) {
    CharacterMove m;
    for (int i = 0; i < frames; ++i) m = w.moveCharacter(player, velocity * dt, settings);
    return m;
  }
};

TEST_F(CharacterFixture, FallsOntoGroundAndWalks) {
  CharacterMove m = walk({0, -10, 0}, 20);
  EXPECT_TRUE(m.grounded);
  EXPECT_TRUE(m.collidedBelow);
  EXPECT_NEAR(m.position.y, 1.0f, 0.02f);
  m = walk({3, -2, 0}, 50);
  EXPECT_TRUE(m.grounded);
  EXPECT_FALSE(m.collidedSides);
  EXPECT_NEAR(m.position.x, 3.0f, 0.01f);
  EXPECT_NEAR(m.position.y, 1.0f, 0.02f);
  EXPECT_EQ(w.body(player)->position, m.position);
}

TEST_F(CharacterFixture, WallStopsAndSlides) {
  w.add(boxAt({0, 2, 3}, {10, 2, 0.5f}));  // a wall across +z, its face at z = 2.5
  walk({0, -10, 0}, 20);
  CharacterMove m = walk({2, -2, 4}, 50);  // walk diagonally into it
  EXPECT_TRUE(m.collidedSides);
  EXPECT_TRUE(m.grounded);
  EXPECT_NEAR(m.position.z, 2.0f, 0.02f) << "stops with its surface at the wall";
  EXPECT_GT(m.position.x, 1.9f) << "slides along the wall";
}

TEST_F(CharacterFixture, StepsUpLowLedgesOnly) {
  w.add(boxAt({2.5f, 0.1f, 0}, {1, 0.1f, 5}));   // 0.2 high ledge at x 1.5..3.5
  w.add(boxAt({2.5f, 0.5f, 4}, {1, 0.5f, 1}));   // 1.0 high block further along z, for the second walk
  walk({0, -10, 0}, 20);
  CharacterMove m = walk({2.5f, -2, 0}, 40);
  EXPECT_NEAR(m.position.x, 2.0f, 0.05f);
  EXPECT_NEAR(m.position.y, 1.2f, 0.03f) << "climbed onto the ledge";
  EXPECT_TRUE(m.grounded);

  w.setPose(player, {0, 1.01f, 4}, kIdentity);
  m = walk({2.5f, -2, 0}, 40);
  EXPECT_NEAR(m.position.x, 1.0f, 0.02f) << "the tall block stops it";
  EXPECT_TRUE(m.collidedSides);
}

struct RampFixture : CharacterFixture, ::testing::WithParamInterface<float> {};

TEST_P(RampFixture, ClimbsSlopesUpToTheLimit) {
  float degrees = GetParam();
  float rise = std::tan(degrees * kDeg2Rad) * 4;
  auto ramp = std::make_shared<TriangleMesh>();
  ramp->vertices = {{1, 0, -3}, {1, 0, 3}, {5, rise, 3}, {5, rise, -3}};
  ramp->indices = {0, 1, 2, 0, 2, 3};
  w.add(BodyDesc{Shape::triangles(ramp)});
  walk({0, -10, 0}, 10);
  CharacterMove m = walk({2, -2, 0}, 100);
  if (degrees < settings.slopeLimit) {
    EXPECT_NEAR(m.position.x, 4.0f, 0.05f) << "climbs at full horizontal speed";
    EXPECT_GT(m.position.y, 2.0f);
  } else {
    EXPECT_LT(m.position.x, 1.5f);
    EXPECT_LT(m.position.y, 1.4f);
  }
}
INSTANTIATE_TEST_SUITE_P(Slopes, RampFixture, ::testing::Values(30.0f, 40.0f, 60.0f, 75.0f));

TEST_F(CharacterFixture, IgnoredBodiesAndTriggersDoNotBlock) {
  BodyId npc = w.add(boxAt({1.5f, 1, 0}, {0.4f, 1, 0.4f}));
  BodyDesc zone = boxAt({3, 1, 0}, {0.5f, 1, 2});
  zone.trigger = true;
  w.add(zone);
  walk({0, -10, 0}, 10);
  w.ignorePair(player, npc);
  CharacterMove m = walk({5, -2, 0}, 50);
  EXPECT_NEAR(m.position.x, 5.0f, 0.02f);
  EXPECT_FALSE(m.collidedSides);
}

TEST_F(CharacterFixture, PushedOutOfOverlapAndReportsContact) {
  w.step();
  ASSERT_TRUE(w.events().collisionBegan.empty()) << "spawned in the air";
  walk({0, -10, 0}, 20);
  w.step();
  ASSERT_EQ(w.events().collisionBegan.size(), 1u) << "standing on the ground touches it";
  EXPECT_EQ(w.events().collisionBegan[0].a, ground);

  w.add(boxAt({0.9f, 1, 0}, {0.5f, 1, 0.5f}));  // appears overlapping the capsule
  CharacterMove m = w.moveCharacter(player, Vec3(0), settings);
  EXPECT_LE(m.position.x, -0.09f);
}

TEST_F(CharacterFixture, BadMotionLeavesItInPlace) {
  Vec3 before = w.body(player)->position;
  CharacterMove m = w.moveCharacter(player, Vec3(kNaN, 0, 0), settings);
  EXPECT_EQ(m.position, before);
  EXPECT_EQ(w.body(player)->position, before);
  EXPECT_FALSE(w.moveCharacter(kNoBody, Vec3(1), settings).grounded);
}

}  // namespace
}  // namespace sh
