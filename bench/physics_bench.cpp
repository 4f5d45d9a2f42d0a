// Collision world queries on a field of 500 colliders, each next to the same query made
// directly on a Bullet collision world holding the same shapes.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "scenes/LevelContent.h"
#include "scenes/Terrain.h"

namespace {

using namespace sh;

struct Ray {
  Vec3 origin, direction;
};

// The same 500 bodies (boxes, spheres, upright capsules over a 200 x 200 field) in both worlds.
struct Field {
  PhysicsWorld world;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  // Bullet keeps these three pointers, so the dispatcher, broadphase and config are declared above
  // this member and already exist when it is built.
  btCollisionWorld raw{&dispatcher, &broadphase, &config};
  // Bullet stores plain pointers to shapes and objects, so these vectors own them. Growing a
  // vector moves only the unique_ptr, and the addresses Bullet holds stay valid.
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<Ray> rays;
  std::vector<BodyDesc> descs;

  Field() {
    // The fixed seed repeats the same field from run to run, so timings can be compared. Adding or
    // reordering a draw below changes the bodies and rays after it.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-100, 100), size(0.3f, 2.0f);
    for (int i = 0; i < 500; ++i) {
      BodyDesc d;
      d.position = {pos(rng), size(rng), pos(rng)};
      d.layer = i % 4;
      float s = size(rng);
      switch (i % 3) {
        case 0: d.shape = Shape::box(Vec3(s, s * 0.8f, s * 1.2f)); break;
        case 1: d.shape = Shape::sphere(s); break;
        default: d.shape = Shape::capsule(s * 0.5f, s * 3); break;
      }
      world.add(d);
      addRaw(d);
      descs.push_back(d);
    }
    std::uniform_real_distribution<float> height(0.5f, 2.0f), angle(0, 6.2831853f);
    for (int i = 0; i < 256; ++i) {
      float a = angle(rng);
      // Origins stay within 50 of the centre on x and z. Directions are almost level and not quite
      // unit length (about 1.00005); over 60 units a ray sinks about 0.6.
      rays.push_back({{pos(rng) * 0.5f, height(rng), pos(rng) * 0.5f}, {std::cos(a), -0.01f, std::sin(a)}});
    }
  }

  // Builds the Bullet twin of a body. The shape is stored first, because the object then takes its
  // address from shapes.back().
  void addRaw(const BodyDesc& d) {
    switch (d.shape.kind) {
      case Shape::Kind::Box:
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(d.shape.halfExtents.x, d.shape.halfExtents.y, d.shape.halfExtents.z)));
        break;
      case Shape::Kind::Sphere: shapes.push_back(std::make_unique<btSphereShape>(d.shape.radius)); break;
      default:
        // Bullet measures a capsule between its cap centres, the description from end to end:
        // height 3 with radius 0.5 becomes 3 - 2 * 0.5 = 2.
        shapes.push_back(std::make_unique<btCapsuleShape>(d.shape.radius, d.shape.height - 2 * d.shape.radius));
    }
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(d.position.x, d.position.y, d.position.z)));
    // The transform must be set by now: Bullet computes the object's bounds for the broadphase as
    // it is added.
    raw.addCollisionObject(o.get());
    objects.push_back(std::move(o));
  }
};

// Built on first use and shared by the benchmarks, which call it before their timed loop so that
// setup is not measured. A benchmark that changes the world must put it back.
Field& field() {
  static Field f;
  return f;
}

btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }

constexpr float kRange = 60;
// Bits 0, 1 and 3 are set and bit 2 is clear; the bodies carry layers 0 to 3 in turn, 125 of each.
constexpr QueryFilter kSightMask{0b1011, Triggers::Ignore};

void Raycast(benchmark::State& state) {
  Field& f = field();
  size_t i = 0;
  for (auto _ : state) {
    // With 256 rays the mask wraps the index: 255 is followed by 256 & 255 = 0. DoNotOptimize
    // keeps the compiler from dropping a query whose result is unused.
    const Ray& r = f.rays[i++ & 255];
    benchmark::DoNotOptimize(f.world.raycast(r.origin, r.direction, kRange, kSightMask));
  }
}
BENCHMARK(Raycast);

void RaycastBullet(benchmark::State& state) {
  Field& f = field();
  size_t i = 0;
  for (auto _ : state) {
    const Ray& r = f.rays[i++ & 255];
    // Bullet takes an end point, so the direction is normalised first to make the ray exactly
    // kRange long.
    btVector3 from = bt(r.origin), to = bt(r.origin + glm::normalize(r.direction) * kRange);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    f.raw.rayTest(from, to, cb);
    benchmark::DoNotOptimize(cb.m_closestHitFraction);
  }
}
BENCHMARK(RaycastBullet);

// Our all-hits sweep also tests which bodies the sphere starts in; the raw call does not.
void SphereCastAll(benchmark::State& state) {
  Field& f = field();
  size_t i = 0;
  for (auto _ : state) {
    const Ray& r = f.rays[i++ & 255];
    benchmark::DoNotOptimize(f.world.sphereCastAll(r.origin, 0.2f, r.direction, kRange, kSightMask));
  }
}
BENCHMARK(SphereCastAll);

// Returning m_closestHitFraction unchanged leaves it at its initial 1, so Bullet does not shorten
// the sweep after a hit and farther bodies are counted too.
struct AllSweepHits : btCollisionWorld::ConvexResultCallback {
  int hits = 0;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult&, bool) override {
    ++hits;
    return m_closestHitFraction;
  }
};

void SphereCastAllBullet(benchmark::State& state) {
  Field& f = field();
  btSphereShape sphere(0.2f);
  size_t i = 0;
  for (auto _ : state) {
    const Ray& r = f.rays[i++ & 255];
    btTransform from(btQuaternion::getIdentity(), bt(r.origin));
    btTransform to(btQuaternion::getIdentity(), bt(r.origin + glm::normalize(r.direction) * kRange));
    AllSweepHits cb;
    f.raw.convexSweepTest(&sphere, from, to, cb);
    benchmark::DoNotOptimize(cb.hits);
  }
}
BENCHMARK(SphereCastAllBullet);

void CheckCapsule(benchmark::State& state) {
  Field& f = field();
  size_t i = 0;
  for (auto _ : state) {
    const Ray& r = f.rays[i++ & 255];
    benchmark::DoNotOptimize(f.world.checkCapsule(r.origin, r.origin + r.direction * 10.0f, 0.25f));
  }
}
BENCHMARK(CheckCapsule);

struct AnyContact : btCollisionWorld::ContactResultCallback {
  bool found = false;
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    found = true;
    return 0;
  }
};

void CheckCapsuleBullet(benchmark::State& state) {
  Field& f = field();
  // 10 is the distance between the cap centres, matching the two end points in CheckCapsule.
  btCapsuleShape capsule(0.25f, 10);
  btCollisionObject probe;
  probe.setCollisionShape(&capsule);
  size_t i = 0;
  for (auto _ : state) {
    const Ray& r = f.rays[i++ & 255];
    Vec3 d = glm::normalize(r.direction);
    // A Bullet capsule lies along its local y axis around its middle. The rotation turns y onto
    // the ray and the centre sits halfway along the length of 10, so the axis runs from r.origin
    // to r.origin + d * 10.
    btTransform pose(shortestArcQuat(btVector3(0, 1, 0), bt(d)), bt(r.origin + d * 5.0f));
    probe.setWorldTransform(pose);
    AnyContact cb;
    f.raw.contactTest(&probe, cb);
    benchmark::DoNotOptimize(cb.found);
  }
}
BENCHMARK(CheckCapsuleBullet);

// One physics step with a character and 20 kinematic bodies moving among the 500.
void ContactStep(benchmark::State& state) {
  Field& f = field();
  std::vector<BodyId> movers;
  for (int i = 0; i < 20; ++i) {
    BodyDesc d;
    d.shape = Shape::capsule(0.4f, 1.8f);
    d.kinematic = true;
    d.position = f.rays[size_t(i)].origin;
    movers.push_back(f.world.add(d));
  }
  float t = 0;
  for (auto _ : state) {
    // The movers start their path of 30 units again after 30 / 0.02 = 1500 steps: fmod brings t =
    // 31 back to 1.
    t += 0.02f;
    for (size_t i = 0; i < movers.size(); ++i)
      f.world.setPose(movers[i], f.rays[i].origin + f.rays[i].direction * std::fmod(t, 30.0f), kIdentity);
    f.world.step();
    benchmark::DoNotOptimize(f.world.events().collisionBegan.size());
  }
  // The field is shared and the library may call this function several times, so movers left
  // behind would add up and slow the later queries.
  for (BodyId id : movers) f.world.remove(id);
}
BENCHMARK(ContactStep);

}  // namespace

namespace {

// The game's queries through the components: the same 500 bodies as collider components on their
// objects' layers, all of them still, so a query brings nothing in step before it runs. Like the
// raw calls they are compared with, they look at every layer.
struct ComponentField {
  ComponentField() {
    sh::Engine::reset();
    Engine::get().beginConstruction();
    for (const BodyDesc& d : field().descs) {
      GameObject& g = GameObject::Create("Prop");
      g.transform().setPosition(d.position);
      g.setLayer(d.layer);
      switch (d.shape.kind) {
        // The component takes full edge lengths: half extents 1, 0.8, 1.2 become 2, 1.6, 2.4.
        case Shape::Kind::Box: g.AddComponent<BoxCollider>().size = d.shape.halfExtents * 2.0f; break;
        case Shape::Kind::Sphere: g.AddComponent<SphereCollider>().radius = d.shape.radius; break;
        default: {
          auto& c = g.AddComponent<CapsuleCollider>();
          c.radius = d.shape.radius;
          c.height = d.shape.height;
        }
      }
    }
    Engine::get().endConstruction();
  }
  ~ComponentField() { sh::Engine::reset(); }
};

// The components live for one call: they are built before the loop and removed on return, so
// neither is timed. The lambda's own type is the template parameter, which lets the compiler
// inline the query.
template <class Query>
void throughComponents(benchmark::State& state, Query query) {
  Field& f = field();
  ComponentField components;
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(query(f.rays[i++ & 255]));
}

void RaycastComponents(benchmark::State& state) {
  throughComponents(state, [](const Ray& r) {
    RaycastHit hit;
    return Physics::Raycast(r.origin, r.direction, &hit, kRange, Physics::kAllLayers, QueryTriggerInteraction::Ignore);
  });
}
BENCHMARK(RaycastComponents);

void SphereCastAllComponents(benchmark::State& state) {
  throughComponents(state, [](const Ray& r) {
    return Physics::SphereCastAll(r.origin, 0.2f, r.direction, kRange, Physics::kAllLayers,
                                  QueryTriggerInteraction::Ignore);
  });
}
BENCHMARK(SphereCastAllComponents);

void CheckCapsuleComponents(benchmark::State& state) {
  throughComponents(state, [](const Ray& r) {
    return Physics::CheckCapsule(r.origin, r.origin + r.direction * 10.0f, 0.25f, Physics::kAllLayers);
  });
}
BENCHMARK(CheckCapsuleComponents);

}  // namespace

// The hunter's capsule walking a level's ground as the movement component moves it: a loop over
// the escarpment level's terrain (a height grid) inside its surround (a mesh), past a few rocks,
// three seconds walking and one standing, pressed to the ground. Time per move.
struct Walk {
  PhysicsWorld world;
  BodyId hunter = kNoBody;
  CharacterSettings settings;
  Vec3 centre{0};
  int frame = 0;

  Walk() {
    const LevelContent& level = LevelContentTable()[3];
    const Terrain& terrain = TerrainOf(level);
    world.add(BodyDesc{Shape::triangles(terrain.collisionMesh())});
    world.add(BodyDesc{Shape::triangles(terrain.surroundCollision())});
    centre = Vec3(level.lionSpawns.centre.x, 0, level.lionSpawns.centre.z);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> around(-25, 25), size(0.3f, 1.2f);
    for (int i = 0; i < 12; ++i) {
      Vec3 p = centre + Vec3(around(rng), 0, around(rng));
      // The box is centred at ground level, so its lower half is buried: a half extent of 0.8
      // leaves about 0.8 showing.
      p.y = terrain.heightAt(p.x, p.z);
      world.add(BodyDesc{Shape::box(Vec3(size(rng))), p});
    }
    // Half the capsule's height is 0.9 and its centre starts 1.0 above the ground, about 0.1 clear
    // of it; the moves below settle it before timing begins.
    BodyDesc capsule{Shape::capsule(0.4f, 1.8f), centre + Vec3(20, terrain.heightAt(centre.x + 20, centre.z) + 1.0f, 0)};
    capsule.kinematic = true;
    hunter = world.add(capsule);
    for (int i = 0; i < 60; ++i) world.moveCharacter(hunter, Vec3(0, -0.2f, 0), settings);
  }

  void step() {
    const float dt = 1.0f / 60;
    bool walking = frame % 240 < 180;
    // The heading turns 0.15 radians a second, also while standing. Walking at 4 units a second
    // for three quarters of the time averages 3, so the loop's radius is about 3 / 0.15 = 20, the
    // hunter's starting distance from the centre. A full turn takes about 42 seconds.
    float a = float(frame) * dt * 0.15f;
    Vec3 heading = walking ? Vec3(-std::sin(a), 0, std::cos(a)) * 4.0f : Vec3(0);
    world.moveCharacter(hunter, Vec3(heading.x, -2.0f, heading.z) * dt, settings);
    ++frame;
  }
};

void CharacterWalk(benchmark::State& state) {
  // Static, so the level is set up once and the walk goes on where it stopped when the library
  // calls this function again.
  static Walk walk;
  for (auto _ : state) walk.step();
}
BENCHMARK(CharacterWalk);
