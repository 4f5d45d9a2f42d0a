#pragma once
// Inside of the collision world, shared by its source files only.
#include <btBulletCollisionCommon.h>

#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/physics/PhysicsWorld.h"

namespace sh {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 toVec(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline bool isFinite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

struct BodyRecord {
  BodyId id = kNoBody;
  BodyDesc desc;
  std::shared_ptr<btCollisionShape> shape;  // null while the shape is degenerate
  std::shared_ptr<const void> meshTree;     // a mesh's shared tree, held while the body uses it
  btVector3 shapeCentre{0, 0, 0};           // the shape's origin in the body's space (a height grid's middle)
  btCollisionObject object;
  bool inWorld = false;
  bool grounded = false;  // last character move ended on the ground
  // Once a body has been moved, its box in the broadphase has room to move about in: the
  // broadphase hears of the body again only when it leaves it. Queries and contacts test the
  // body's true shape.
  btVector3 roomLo{0, 0, 0}, roomHi{0, 0, 0};
  bool hasRoom = false;

  // True when the point lies strictly inside a solid (non-mesh) shape.
  bool containsPoint(const Vec3& p) const;
  // Puts the collision object at the body's pose.
  void place() {
    object.setWorldTransform(btTransform(toBt(desc.rotation), toBt(desc.position)) *
                             btTransform(btQuaternion::getIdentity(), shapeCentre));
  }
};

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};

  struct IgnoreFilter : btOverlapFilterCallback {
    const Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
  } ignoreFilter;

  std::unordered_map<BodyId, std::unique_ptr<BodyRecord>> bodies;
  std::unordered_set<std::uint64_t> ignored;
  BodyId nextId = 1;

  struct Touch {
    BodyId a, b;
    bool trigger;
    bool operator<(const Touch& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const Touch& o) const { return a == o.a && b == o.b; }
  };
  std::vector<Touch> touching;  // sorted
  ContactEvents events;

  Impl();
  ~Impl();
  BodyRecord* find(BodyId id) const;
  static BodyRecord* recordOf(const btCollisionObject* object);
  static std::uint64_t pairKey(BodyId a, BodyId b);
  bool ignoredPair(BodyId a, BodyId b) const { return ignored.count(pairKey(a, b)) != 0; }
  void rebuildShape(BodyRecord& r);
  void syncMembership(BodyRecord& r);
  // Tells the broadphase of the body's new pose when it leaves its room (and makes the room).
  void updateBounds(BodyRecord& r);
  // Length a query may usefully travel from origin: the given one, cut at the world's content.
  float reach(const Vec3& origin, float maxDistance, float radius) const;
};

// Whether two bodies of the world are within kContactDistance of each other: what Bullet's pair
// test finds, worked out with less work against a mesh or a height grid.
bool bodiesTouch(btCollisionWorld& world, btCollisionObject& a, btCollisionObject& b);

// Accepts a body for a query: enabled, on a layer of the mask, trigger setting honoured.
inline bool passes(const BodyRecord& r, const QueryFilter& f) {
  if (!r.inWorld) return false;
  if (((f.layerMask >> r.desc.layer) & 1u) == 0) return false;
  return !(r.desc.trigger && f.triggers == Triggers::Ignore);
}

}  // namespace sh
