#pragma once
// Inside of the collision world, shared by its source files only.
#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/physics/CapsuleGeometry.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace sh {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 toVec(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline bool isFinite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A height grid's collision shape. Bullet's field hands a query every cell of the box round its
// bounds, a cell wider each way, and every triangle in them: a capsule's sweep then meets a score
// of faces. This one hands only the faces whose bounds meet the query's.
class GridField : public btHeightfieldTerrainShape {
 public:
  using btHeightfieldTerrainShape::btHeightfieldTerrainShape;

  // Calls face(v, part, index) with the three corners (in the shape's space) of each face whose
  // bounds meet the box, in the grid's order: by row, by column, the cell's two faces.
  template <class Face>
  void forEachFace(const btVector3& aabbMin, const btVector3& aabbMax, Face&& face) const {
    const btVector3 inverse(1 / m_localScaling.x(), 1 / m_localScaling.y(), 1 / m_localScaling.z());
    // In grid units, the first point at 0.
    btVector3 lo = aabbMin * inverse + m_localOrigin, hi = aabbMax * inverse + m_localOrigin;
    constexpr btScalar kTouch = btScalar(1e-3);
    int i0 = std::max(0, int(std::floor(lo.x() - kTouch))), i1 = std::min(m_heightStickWidth - 2, int(std::floor(hi.x() + kTouch)));
    int j0 = std::max(0, int(std::floor(lo.z() - kTouch))), j1 = std::min(m_heightStickLength - 2, int(std::floor(hi.z() + kTouch)));
    btVector3 corner[4], v[3];
    auto offer = [&](int a, int b, int c, int part, int index) {
      v[0] = corner[a];
      v[1] = corner[b];
      v[2] = corner[c];
      btScalar low = std::min({v[0].y(), v[1].y(), v[2].y()}), high = std::max({v[0].y(), v[1].y(), v[2].y()});
      if (low > aabbMax.y() || high < aabbMin.y()) return;
      face(v, part, index);
    };
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) {
        // The cell's corners (i,j) (i,j+1) (i+1,j) (i+1,j+1), split as the grid's soup is.
        getVertex(i, j, corner[0]);
        getVertex(i, j + 1, corner[1]);
        getVertex(i + 1, j, corner[2]);
        getVertex(i + 1, j + 1, corner[3]);
        offer(0, 1, 2, 2 * i, j);
        offer(2, 1, 3, 2 * i + 1, j);
      }
  }

  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const override {
    forEachFace(aabbMin, aabbMax, [callback](btVector3* v, int part, int index) { callback->processTriangle(v, part, index); });
  }

  // The shape of a body, when it is a grid.
  static const GridField* of(const btCollisionObject& object) {
    const btCollisionShape* s = object.getCollisionShape();
    return s && s->getShapeType() == TERRAIN_SHAPE_PROXYTYPE ? static_cast<const GridField*>(s) : nullptr;
  }
};

// A triangle body's faces within a box round where a character last moved, in the body's space
// and in the shape's own order, kept for the moves that follow there: a move takes from them the
// faces that its own box meets (the same faces, in the same order, as asking the shape afresh)
// while its box stays inside and the body keeps its shape and pose.
struct KeptFaces {
  struct Face {
    capsule::DVec3 v[3];
    capsule::Plane plane;
    btVector3 lo, hi;  // its bounds
  };
  const btCollisionShape* shape = nullptr;
  btTransform at = btTransform::getIdentity();  // the body's pose when they were gathered
  btVector3 lo{0, 0, 0}, hi{0, 0, 0};
  std::vector<Face> faces;
};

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
  std::unique_ptr<KeptFaces> keptFaces;  // a triangle body's, once a character moved beside it

  // True when the point lies strictly inside a solid (non-mesh) shape.
  bool containsPoint(const Vec3& p) const;
  // Puts the collision object at the body's pose.
  void place() {
    btTransform pose(toBt(desc.rotation), toBt(desc.position));
    if (!shapeCentre.isZero()) pose = pose * btTransform(btQuaternion::getIdentity(), shapeCentre);
    object.setWorldTransform(pose);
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

  std::vector<std::unique_ptr<BodyRecord>> bodies;  // by id (ids are never used again), null once removed
  std::vector<BodyRecord*> moving;  // the kinematic bodies in the world: every pair has one
  struct Noted {
    BodyId id;
    Vec3 position;
    btDbvtVolume near;  // its broadphase box, grown by the margin
  };
  std::vector<Noted> movingNoted;  // where they were at noteMovingPlaces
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
  BodyRecord* find(BodyId id) const { return id < bodies.size() ? bodies[id].get() : nullptr; }
  static BodyRecord* recordOf(const btCollisionObject* object);
  static std::uint64_t pairKey(BodyId a, BodyId b);
  bool ignoredPair(BodyId a, BodyId b) const { return ignored.count(pairKey(a, b)) != 0; }
  void rebuildShape(BodyRecord& r);
  void syncMembership(BodyRecord& r);
  void leaveMoving(BodyRecord& r);
  // Calls pair(a, b) for every pair of bodies in the world whose broadphase boxes meet and that the
  // broadphase would pair (groups, ignored pairs), each once, a as the older of the two proxies.
  template <class Pair>
  void forEachPair(Pair&& pair);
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
