#include "platform/engine/physics/CapsuleGeometry.h"

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <random>

namespace sh::capsule {
namespace {

struct Case {
  Capsule c;
  DVec3 motion;
  DVec3 tri[3];
};

// Capsules of any size and tilt, a short way from triangles of any shape, moving any way.
struct Cases {
  std::mt19937 rng{20261224};
  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
  DVec3 inBox(double h) { return {uniform(-h, h), uniform(-h, h), uniform(-h, h)}; }
  DVec3 direction() {
    DVec3 d;
    do d = inBox(1); while (glm::length(d) < 0.1 || glm::length(d) > 1);
    return glm::normalize(d);
  }
  Case next() {
    Case k;
    for (DVec3& v : k.tri) v = inBox(2);
    DVec3 centre = inBox(2.5), half = direction() * uniform(0, 1);
    k.c = Capsule{centre - half, centre + half, uniform(0.1, 0.6)};
    k.motion = direction() * uniform(0.05, 4);
    return k;
  }
};

double toSegment(const DVec3& p, const DVec3& a, const DVec3& b) {
  DVec3 ab = b - a;
  double l = glm::dot(ab, ab), s = l > 0 ? std::clamp(glm::dot(p - a, ab) / l, 0.0, 1.0) : 0.0;
  return glm::length(a + ab * s - p);
}

double distanceAt(const Case& k, double t) {
  return closest(k.c.a + k.motion * t, k.c.b + k.motion * t, k.tri).distance;
}

// The distance between the moving capsule's axis and the triangle is convex in time: its least
// value by ternary search, and the first time it falls to the radius by bisection.
struct Reference {
  double least = 0, atLeast = 0, first = -1;
  explicit Reference(const Case& k) {
    double lo = 0, hi = 1;
    for (int i = 0; i < 200; ++i) {
      double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
      if (distanceAt(k, m1) < distanceAt(k, m2))
        hi = m2;
      else
        lo = m1;
    }
    atLeast = (lo + hi) / 2;
    least = distanceAt(k, atLeast);
    if (least >= k.c.radius) return;
    lo = 0;
    hi = atLeast;
    for (int i = 0; i < 200; ++i) {
      double m = (lo + hi) / 2;
      if (distanceAt(k, m) > k.c.radius)
        lo = m;
      else
        hi = m;
    }
    first = hi;
  }
};

TEST(CapsuleGeometry, ClosestPointsBeatEveryPairSampledOnTheShapes) {
  Cases cases;
  for (int n = 0; n < 300; ++n) {
    Case k = cases.next();
    Closest got = closest(k.c.a, k.c.b, k.tri);
    ASSERT_NEAR(glm::length(got.onAxis - got.onTriangle), got.distance, 1e-9);
    // The points lie on their shapes.
    DVec3 axis = k.c.b - k.c.a;
    double s = glm::dot(got.onAxis - k.c.a, axis) / glm::dot(axis, axis);
    EXPECT_NEAR(glm::length(k.c.a + axis * std::clamp(s, 0.0, 1.0) - got.onAxis), 0, 1e-9);
    double best = HUGE_VAL;
    for (int i = 0; i <= 40; ++i)
      for (int u = 0; u <= 30; ++u)
        for (int v = 0; u + v <= 30; ++v) {
          DVec3 p = k.c.a + axis * (i / 40.0);
          DVec3 q = k.tri[0] + (k.tri[1] - k.tri[0]) * (u / 30.0) + (k.tri[2] - k.tri[0]) * (v / 30.0);
          best = std::min(best, glm::length(p - q));
        }
    EXPECT_LE(got.distance, best + 1e-9) << "case " << n;
    EXPECT_GE(got.distance, best - 0.15) << "case " << n;
  }
  // An axis through the face meets it.
  const DVec3 flat[3] = {{-1, 0, -1}, {-1, 0, 2}, {2, 0, -1}};
  Closest through = closest({0, -1, 0}, {0, 1, 0}, flat);
  EXPECT_EQ(through.distance, 0);
  EXPECT_NEAR(glm::length(through.onTriangle), 0, 1e-12);
}

TEST(CapsuleGeometry, FirstContactIsWhereTheCapsuleFirstComesWithinItsRadius) {
  Cases cases;
  int hits = 0, misses = 0;
  for (int n = 0; n < 3000; ++n) {
    Case k = cases.next();
    SCOPED_TRACE("case " + std::to_string(n));
    Closest start = closest(k.c.a, k.c.b, k.tri);
    Contact got;
    Sweep answer = sweep(k.c, k.motion, k.tri, 1.0, got);
    if (start.distance < kCoreContact) {
      EXPECT_EQ(answer, Sweep::Unsure);
      continue;
    }
    if (start.distance - k.c.radius <= kTouching) continue;  // the touching rule has its own test
    Reference ref(k);
    if (ref.least > k.c.radius + 1e-7) {
      EXPECT_EQ(answer, Sweep::Miss) << "passes at " << ref.least - k.c.radius;
      ++misses;
      continue;
    }
    if (ref.least > k.c.radius - 1e-7) continue;  // grazes: either answer
    ASSERT_EQ(answer, Sweep::Hit);
    ++hits;
    EXPECT_NEAR(got.t, ref.first, 1e-7);
    // The reported contact touches the capsule where it stands then, and its normal is the
    // direction from the triangle to the capsule's axis there.
    DVec3 a = k.c.a + k.motion * got.t, b = k.c.b + k.motion * got.t;
    Closest at = closest(a, b, k.tri);
    EXPECT_NEAR(at.distance, k.c.radius, 1e-6);
    EXPECT_NEAR(glm::length(got.normal), 1, 1e-9);
    EXPECT_GT(glm::dot(got.normal, glm::normalize(at.onAxis - at.onTriangle)), 1 - 1e-4);
    EXPECT_NEAR(toSegment(got.point, a, b), k.c.radius, 1e-5);
    EXPECT_LT(glm::dot(got.normal, k.motion), 0) << "it met the triangle moving into it";
  }
  EXPECT_GT(hits, 100);
  EXPECT_GT(misses, 300);
}

TEST(CapsuleGeometry, AgreesWithBulletsConvexCastWhereTheAnswerIsClearCut) {
  Cases cases;
  int compared = 0;
  for (int n = 0; n < 1500; ++n) {
    Case k = cases.next();
    Closest start = closest(k.c.a, k.c.b, k.tri);
    if (start.distance - k.c.radius < 0.01) continue;
    Reference ref(k);
    if (std::abs(ref.least - k.c.radius) < 0.01) continue;
    DVec3 centre = (k.c.a + k.c.b) * 0.5, axis = k.c.b - k.c.a;
    auto bt = [](const DVec3& v) { return btVector3(btScalar(v.x), btScalar(v.y), btScalar(v.z)); };
    btCapsuleShape shape(btScalar(k.c.radius), btScalar(glm::length(axis)));
    btTransform from(glm::length(axis) > 1e-9 ? shortestArcQuat(btVector3(0, 1, 0), bt(glm::normalize(axis)))
                                              : btQuaternion::getIdentity(),
                     bt(centre));
    btTransform to = from;
    to.setOrigin(bt(centre + k.motion));
    btTriangleShape triangle(bt(k.tri[0]), bt(k.tri[1]), bt(k.tri[2]));
    triangle.setMargin(0);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btContinuousConvexCollision cast(&shape, &triangle, &simplex, &depth);
    btConvexCast::CastResult bullet;
    bool bulletHit = cast.calcTimeOfImpact(from, to, btTransform::getIdentity(), btTransform::getIdentity(), bullet);
    Contact got;
    bool hit = sweep(k.c, k.motion, k.tri, 1.0, got) == Sweep::Hit;
    SCOPED_TRACE("case " + std::to_string(n));
    ASSERT_EQ(hit, bulletHit);
    ++compared;
    if (!hit) continue;
    // Bullet stops within a millimetre of touching; along the motion that is farther when the
    // capsule meets the face slantwise.
    double slant = -glm::dot(got.normal, glm::normalize(k.motion));
    if (slant < 0.2) continue;
    EXPECT_NEAR(got.t * glm::length(k.motion), double(bullet.m_fraction) * glm::length(k.motion), 2e-3 / slant);
    EXPECT_GT(glm::dot(got.normal, DVec3(bullet.m_normal.x(), bullet.m_normal.y(), bullet.m_normal.z())), 0.99);
  }
  EXPECT_GT(compared, 500);
}

// A capsule starting at the face (closer than kTouching) is stopped at once moving into it and
// left free moving along it or away; one sunk to its core is not answered; a sphere (no axis)
// and the limit tMax are honoured.
TEST(CapsuleGeometry, TouchingSunkSphereAndLimit) {
  const DVec3 flat[3] = {{-5, 0, -5}, {-5, 0, 15}, {15, 0, -5}};  // faces up
  const Capsule resting{{0, 0.4005, 0}, {0, 1.4, 0}, 0.4};
  struct Row {
    const char* what;
    Capsule c;
    DVec3 motion;
    double tMax;
    Sweep answer;
    double t;
  };
  const Row rows[] = {
      {"resting, pressed down", resting, {0, -0.03, 0}, 1, Sweep::Hit, 0},
      {"resting, walking along", resting, {0.3, 0, 0.1}, 1, Sweep::Miss, 0},
      {"resting, lifted", resting, {0, 0.3, 0}, 1, Sweep::Miss, 0},
      {"sunk to the core", {{0, -0.2, 0}, {0, 1, 0}, 0.4}, {0.1, 0, 0}, 1, Sweep::Unsure, 0},
      {"sphere falling", {{1, 2, 1}, {1, 2, 1}, 0.5}, {0, -3, 0}, 1, Sweep::Hit, 0.5},
      {"sphere falling, short of the limit", {{1, 2, 1}, {1, 2, 1}, 0.5}, {0, -3, 0}, 0.4, Sweep::Miss, 0},
      {"tilted capsule falling onto its low end", {{0, 2, 0}, {1, 3, 0}, 0.5}, {0, -2, 0}, 1, Sweep::Hit, 0.75},
      {"from below, onto the back", {{0, -3, 0}, {0, -2, 0}, 0.5}, {0, 2, 0}, 1, Sweep::Hit, 0.75},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Contact got;
    Sweep answer = sweep(row.c, row.motion, flat, row.tMax, got);
    ASSERT_EQ(answer, row.answer);
    if (answer == Sweep::Hit) {
      EXPECT_NEAR(got.t, row.t, 1e-9);
      EXPECT_NEAR(std::abs(got.normal.y), 1, 1e-9);
      EXPECT_LT(glm::dot(got.normal, row.motion), 0);
    }
  }
}

}  // namespace
}  // namespace sh::capsule
