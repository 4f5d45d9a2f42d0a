/*
 * Holds the collision bodies in a Bullet collision world, answers ray, sweep and overlap queries,
 * and tells at each step which pairs began or stopped touching. A BodyRecord joins a body's
 * description to its Bullet object; setters change the description and, where Bullet's grouping or
 * shape depends on it, take the object out and back in through syncMembership. Queries filter
 * bodies in Bullet callbacks that read these records. A step finds candidate pairs from the moving
 * bodies' boxes, tests them with bodiesTouch and compares the sorted result with the last step's.
 * Triangle meshes share trees from a locked cache.
 */
#include "platform/engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <mutex>

#include "platform/engine/physics/PhysicsWorldImpl.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace sh {

namespace {

// Static bodies sit in their own broadphase group so that Bullet never pairs two of them.
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kMovingGroup = btBroadphaseProxy::DefaultFilter;

// An infinite distance is accepted, as reach cuts it down later; NaN, zero and negative ones are
// not. The direction need not be a unit vector but must be longer than 1e-6, so that normalizing
// it makes sense.
bool validDirection(const Vec3& origin, const Vec3& direction, float maxDistance) {
  return isFinite(origin) && isFinite(direction) && !std::isnan(maxDistance) && maxDistance > 0 &&
         glm::dot(direction, direction) > 1e-12f;
}

bool sizeIsValid(float v) { return std::isfinite(v) && v > 0; }

// A shape refused here leaves its body without a Bullet shape and so out of the world. For a mesh
// the check reads all vertices and indices, so its cost grows with the mesh.
bool shapeIsValid(const Shape& s) {
  switch (s.kind) {
    case Shape::Kind::Box:
      return sizeIsValid(s.halfExtents.x) && sizeIsValid(s.halfExtents.y) &&
             sizeIsValid(s.halfExtents.z);
    case Shape::Kind::Sphere: return sizeIsValid(s.radius);
    case Shape::Kind::Capsule: return sizeIsValid(s.radius) && sizeIsValid(s.height);
    case Shape::Kind::Mesh: {
      if (!s.mesh || s.mesh->indices.size() < 3) return false;
      if (!sizeIsValid(s.meshScale.x) || !sizeIsValid(s.meshScale.y) || !sizeIsValid(s.meshScale.z))
        return false;
      const auto& m = *s.mesh;
      for (const Vec3& v : m.vertices)
        if (!isFinite(v)) return false;
      // An index past the vertices would make Bullet read outside the array.
      for (std::uint32_t i : m.indices)
        if (i >= m.vertices.size()) return false;
      return true;
    }
  }
  return false;
}

void sortHits(std::vector<Hit>& hits) {
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    // Equal distances are settled by body id, so the order does not hang on how Bullet walked its
    // trees.
    return a.distance != b.distance ? a.distance < b.distance : a.body < b.body;
  });
}

// Keeps the nearest hit per body.
void keepNearest(std::vector<Hit>& hits, const Hit& h) {
  // One body can report several hits, a mesh one for each triangle met; on equal distances the
  // first stays.
  for (Hit& existing : hits) {
    if (existing.body == h.body) {
      if (h.distance < existing.distance) existing = h;
      return;
    }
  }
  hits.push_back(h);
}

Hit hitOn(const btCollisionObject* object, float distance, const Vec3& point,
          const btVector3& normal, bool normalInWorld) {
  const BodyRecord* r = PhysicsWorld::Impl::recordOf(object);
  // Bullet gives some normals in the object's own space; those are turned by its rotation alone,
  // since a direction has no position. The object must have a record, which the collectors'
  // needsCollision has made sure of.
  btVector3 n = normalInWorld ? normal : object->getWorldTransform().getBasis() * normal;
  return Hit{point, normalizedOrZero(toVec(n)), distance, r->id, r->desc.user};
}

btTransform poseOf(const Vec3& p) { return btTransform(btQuaternion::getIdentity(), toBt(p)); }

// Ray callback for both the closest and the all-hits ray: skips filtered bodies and bodies the
// ray starts inside; nearest hit per body.
struct RayCollector : btCollisionWorld::RayResultCallback {
  // Held by reference, so the caller's filter must outlive the ray.
  const QueryFilter& filter;
  Vec3 origin, direction;
  float length;
  bool closestOnly;
  std::vector<Hit> hits;

  RayCollector(const QueryFilter& f, const Vec3& o, const Vec3& d, float len, bool closest)
      : filter(f), origin(o), direction(d), length(len), closestOnly(closest) {
    // A triangle is hit from its front alone, so a ray coming from behind passes through it.
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  }
  // Bullet asks this for each box the ray meets, before the exact test, so refused bodies cost no
  // shape test.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* r = PhysicsWorld::Impl::recordOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return r && passes(*r, filter) && !r->containsPoint(origin);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorld) override {
    // The fraction is of the shortened ray: 0.25 of a length of 20 is a distance of 5.
    float distance = float(result.m_hitFraction) * length;
    keepNearest(hits, hitOn(result.m_collisionObject, distance, origin + direction * distance,
                            result.m_hitNormalLocal, normalInWorld));
    m_collisionObject = result.m_collisionObject;
    if (closestOnly) {
      // Shortens the ray to this hit, so that Bullet can pass over whatever lies farther.
      m_closestHitFraction = result.m_hitFraction;
      return result.m_hitFraction;
    }
    // For all hits the fraction stays as it was, and bodies behind this one are still reported.
    return m_closestHitFraction;
  }
};

// Collects the bodies that overlap a query object (penetration depth at most zero).
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  const QueryFilter& filter;
  const btCollisionObject* self;
  bool stopAtFirst;
  std::vector<BodyId> found;

  OverlapCollector(const QueryFilter& f, const btCollisionObject* s, bool first)
      : filter(f), self(s), stopAtFirst(first) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // Once one body is found and one is enough, the rest are turned away before their shape tests.
    if (stopAtFirst && !found.empty()) return false;
    auto* r = PhysicsWorld::Impl::recordOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return r && passes(*r, filter) &&
           std::find(found.begin(), found.end(), r->id) == found.end();
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Points with a gap between the surfaces do not count, while exact touching at distance zero
    // does.
    if (cp.getDistance() > 0) return 0;
    // Bullet may hand over the two objects in either order, so the one that is not the probe is
    // picked out.
    const btCollisionObject* other =
        w0->getCollisionObject() == self ? w1->getCollisionObject() : w0->getCollisionObject();
    auto* r = PhysicsWorld::Impl::recordOf(other);
    if (r && std::find(found.begin(), found.end(), r->id) == found.end()) found.push_back(r->id);
    return 0;
  }
};

// Sweep callback for the sphere casts; bodies in `skip` (overlapping at the start) are left out.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
  const QueryFilter& filter;
  // Refers to the caller's list, which must stay alive and unchanged during the sweep.
  const std::vector<BodyId>& skip;
  float length;
  bool closestOnly;
  std::vector<Hit> hits;

  SweepCollector(const QueryFilter& f, const std::vector<BodyId>& s, float len, bool closest)
      : filter(f), skip(s), length(len), closestOnly(closest) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* r = PhysicsWorld::Impl::recordOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return r && passes(*r, filter) && std::find(skip.begin(), skip.end(), r->id) == skip.end();
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorld) override {
    // Bullet passes the world hit point in m_hitPointLocal.
    keepNearest(hits, hitOn(result.m_hitCollisionObject, float(result.m_hitFraction) * length,
                            toVec(result.m_hitPointLocal), result.m_hitNormalLocal, normalInWorld));
    // Narrows the sweep when one hit is enough; otherwise the limit keeps its starting value and
    // farther bodies are reported as well.
    if (closestOnly) m_closestHitFraction = result.m_hitFraction;
    return result.m_hitFraction;
  }
};

// Tells whether two bodies are within kContactDistance of each other.
struct TouchProbe : btCollisionWorld::ContactResultCallback {
  bool touching = false;
  // Raises Bullet's reporting distance, so that points of bodies that are close but still apart
  // reach the check below.
  TouchProbe() { m_closestDistanceThreshold = kContactDistance; }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() <= kContactDistance) touching = true;
    return 0;
  }
};

// Whether a convex body comes within kContactDistance of a concave one (a mesh or a height grid):
// Bullet's own pair test, triangle by triangle as its convex-concave algorithm goes (the same
// triangles, each met by the same convex-triangle algorithm), but nearest triangles first and
// stopping at the first one touched. The triangles' tests are independent of each other, so the
// answer is the pair test's; a body resting on the ground is settled by the face under it.
class ConcaveTouch : public btTriangleCallback {
 public:
  // Both objects and the world are held by reference, so an instance serves one test and is then
  // dropped.
  ConcaveTouch(btCollisionWorld& world, const btCollisionObject& convex, const btCollisionObject& concave)
      : world_(world),
        convex_(nullptr, convex.getCollisionShape(), &convex, convex.getWorldTransform(), -1, -1),
        concave_(nullptr, concave.getCollisionShape(), &concave, concave.getWorldTransform(), -1, -1),
        result_(&convex_, &concave_),
        margin_(static_cast<const btConcaveShape*>(concave.getCollisionShape())->getMargin()) {
    // The list is shared by all tests on a thread, so one test has to end before the next begins;
    // clearing it keeps its memory.
    faces_.clear();
  }

  bool touching() {
    // The convex body's bounds in the concave body's space, as wide as the algorithm makes them.
    btTransform inConcave = concave_.getWorldTransform().inverse() * convex_.getWorldTransform();
    convex_.getCollisionShape()->getAabb(inConcave, lo_, hi_);
    // Widened by the margin and the contact distance, so a face that is near but not yet met is
    // gathered too.
    btScalar extra = margin_ + result_.m_closestPointDistanceThreshold;
    lo_ -= btVector3(extra, extra, extra);
    hi_ += btVector3(extra, extra, extra);
    // Calls processTriangle below for the faces near the box, which fills faces_.
    static_cast<const btConcaveShape*>(concave_.getCollisionShape())->processAllTriangles(this, lo_, hi_);
    const btVector3 centre = inConcave.getOrigin();
    // Squared distances give the same order as real ones. The order changes how soon a touch is
    // found, not whether it is.
    std::sort(faces_.begin(), faces_.end(), [&](const Face& a, const Face& b) {
      return (a.centroid() - centre).length2() < (b.centroid() - centre).length2();
    });
    for (Face& f : faces_)
      if (touches(f)) return true;
    return false;
  }

  void processTriangle(btVector3* triangle, int part, int index) override {
    // The shape may offer triangles outside the box, so each is tested here. The corners are
    // copied because Bullet's array is good just for this call.
    if (TestTriangleAgainstAabb2(triangle, lo_, hi_)) faces_.push_back({{triangle[0], triangle[1], triangle[2]}, part, index});
  }

 private:
  struct Face {
    btVector3 v[3];
    int part, index;
    btVector3 centroid() const { return (v[0] + v[1] + v[2]) / btScalar(3); }
  };
  // Records whether any point the algorithms report lies within kContactDistance.
  struct Result : btManifoldResult {
    bool touching = false;
    Result(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) : btManifoldResult(a, b) {
      m_closestPointDistanceThreshold = kContactDistance;
    }
    // Notes the touch in place of storing the point, so no contact manifold is needed. The flag is
    // not cleared again, which suits a search that stops at the first touch.
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
      if (depth <= kContactDistance) touching = true;
    }
  };

  bool touches(Face& f) {
    btTriangleShape triangle(f.v[0], f.v[1], f.v[2]);
    triangle.setMargin(margin_);
    btCollisionObjectWrapper face(&concave_, &triangle, concave_.getCollisionObject(), concave_.getWorldTransform(), f.part, f.index);
    btDispatcher& dispatcher = *world_.getDispatcher();
    // Closest-point algorithms also report shapes that are still apart, and they work without a
    // manifold, hence the null.
    btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&convex_, &face, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    // Bullet knowing no algorithm for the two shapes counts as no touch.
    if (!algorithm) return false;
    // The result has to name this face while it is processed; it is set back to the whole body
    // afterwards, as the face wrapper dies with this call.
    result_.setBody1Wrap(&face);
    result_.setShapeIdentifiersB(f.part, f.index);
    algorithm->processCollision(&convex_, &face, world_.getDispatchInfo(), &result_);
    result_.setBody1Wrap(&concave_);
    // The algorithm was built in the dispatcher's memory, so it is destroyed by hand and the
    // memory then given back, not deleted.
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    return result_.touching;
  }

  btCollisionWorld& world_;
  // Declared before result_, which is constructed from their addresses.
  btCollisionObjectWrapper convex_, concave_;
  Result result_;
  btScalar margin_;
  btVector3 lo_, hi_;
  static thread_local std::vector<Face> faces_;  // the faces met, kept from test to test for room
};

thread_local std::vector<ConcaveTouch::Face> ConcaveTouch::faces_;

}  // namespace

// The answer is the same whichever body comes first: the convex one is picked out for
// ConcaveTouch, and pairs that are not convex against concave go to Bullet's own pair test.
bool bodiesTouch(btCollisionWorld& world, btCollisionObject& a, btCollisionObject& b) {
  const btCollisionShape* sa = a.getCollisionShape();
  const btCollisionShape* sb = b.getCollisionShape();
  if (sa->isConvex() && sb->isConcave()) return ConcaveTouch(world, a, b).touching();
  if (sb->isConvex() && sa->isConcave()) return ConcaveTouch(world, b, a).touching();
  TouchProbe probe;
  world.contactPairTest(&a, &b, probe);
  return probe.touching;
}

Shape Shape::box(const Vec3& halfExtents) {
  Shape s;
  s.kind = Kind::Box;
  s.halfExtents = halfExtents;
  return s;
}
Shape Shape::sphere(float radius) {
  Shape s;
  s.kind = Kind::Sphere;
  s.radius = radius;
  return s;
}
// The height is that of the whole capsule, round ends included; rebuildShape converts it to
// Bullet's measure.
Shape Shape::capsule(float radius, float height) {
  Shape s;
  s.kind = Kind::Capsule;
  s.radius = radius;
  s.height = height;
  return s;
}
Shape Shape::triangles(std::shared_ptr<const TriangleMesh> mesh, const Vec3& scale) {
  Shape s;
  s.kind = Kind::Mesh;
  s.mesh = std::move(mesh);
  s.meshScale = scale;
  return s;
}

// The comparisons are strict, so a point exactly on the surface is outside and a ray starting
// there can still hit the body.
bool BodyRecord::containsPoint(const Vec3& p) const {
  if (!shape) return false;
  btVector3 local = object.getWorldTransform().invXform(toBt(p));
  const Shape& s = desc.shape;
  switch (s.kind) {
    case Shape::Kind::Box:
      return std::abs(local.x()) < s.halfExtents.x && std::abs(local.y()) < s.halfExtents.y &&
             std::abs(local.z()) < s.halfExtents.z;
    case Shape::Kind::Sphere: return local.length2() < s.radius * s.radius;
    case Shape::Kind::Capsule: {
      float half = std::max(0.0f, s.height * 0.5f - s.radius);
      // The nearest point on the capsule's inner axis. With radius 0.5 and height 2, half is 0.5;
      // a point at y 0.9 on the axis is measured from 0.5, and its distance of 0.4 puts it inside.
      btVector3 axis(0, std::clamp(float(local.y()), -half, half), 0);
      return (local - axis).length2() < s.radius * s.radius;
    }
    // A mesh is a surface without an inside, so a ray may start anywhere near it and still hit it.
    case Shape::Kind::Mesh: return false;
  }
  return false;
}

bool PhysicsWorld::Impl::IgnoreFilter::needBroadphaseCollision(btBroadphaseProxy* a,
                                                               btBroadphaseProxy* b) const {
  // Each side's mask must accept the other's group. Two static bodies fail here, as their masks
  // leave out the static group.
  bool groups = (a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 &&
                (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0;
  if (!groups) return false;
  auto* ra = recordOf(static_cast<btCollisionObject*>(a->m_clientObject));
  auto* rb = recordOf(static_cast<btCollisionObject*>(b->m_clientObject));
  // Asked both by Bullet's pair cache and by forEachPair, so an ignored pair stays out of either.
  return ra && rb && !impl->ignoredPair(ra->id, rb->id);
}

PhysicsWorld::Impl::Impl() {
  ignoreFilter.impl = this;
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&ignoreFilter);
  // A moved box finds its new pairs at the next step, all in one pass of the moved against the
  // rest, instead of a search of both trees at each move (only the steps want the pairs).
  broadphase.m_deferedcollide = true;
  // Bullet no longer recomputes the boxes by itself, so whatever moves a body must call
  // updateBounds.
  world.setForceUpdateAllAabbs(false);
}

// The world lets go of the objects while their records are still there.
PhysicsWorld::Impl::~Impl() {
  for (auto& r : bodies)
    if (r && r->inWorld) world.removeCollisionObject(&r->object);
}

// An object that add did not set up, such as a query's probe, has no user pointer and gives null.
BodyRecord* PhysicsWorld::Impl::recordOf(const btCollisionObject* object) {
  return object ? static_cast<BodyRecord*>(object->getUserPointer()) : nullptr;
}

// The smaller id goes into the high half, so both orders give one key: (7, 3) and (3, 7) both
// become 3 above and 7 below. The function remove splits the key the same way.
std::uint64_t PhysicsWorld::Impl::pairKey(BodyId a, BodyId b) {
  if (a > b) std::swap(a, b);
  return (std::uint64_t(a) << 32) | b;
}

namespace {

// Bullet's tree over a triangle mesh is slow to build: one per mesh, shared by every body made of
// it and kept for the recent meshes, so that a level's ground is built into a tree once a run
// (and, made ahead on another thread, not on the game's at all). A height grid needs no tree: its
// bodies read a copy of its heights.
struct MeshTree {
  // Keeps the soup alive for as long as data points into its arrays.
  std::shared_ptr<const TriangleMesh> mesh;
  std::once_flag built;             // whoever comes first builds; the other waits for it
  btTriangleIndexVertexArray data;  // views the mesh
  // Stays null for a height grid, which is how rebuildShape tells the two cases apart.
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  std::vector<float> heights;  // a height grid's, row after row
  float lowest = 0, highest = 0;
};

// True when the soup is laid out as its grid says, vertices and triangles.
bool matchesGrid(const TriangleMesh& m) {
  const TriangleMesh::Grid& g = *m.grid;
  // Written as a negated comparison so that a NaN spacing fails as well.
  if (g.columns < 2 || g.rows < 2 || !(g.spacing > 0) || !std::isfinite(g.spacing) || !isFinite(Vec3(g.origin, 0)))
    return false;
  const auto columns = static_cast<std::size_t>(g.columns), rows = static_cast<std::size_t>(g.rows);
  // Two triangles to a cell: a grid of 3 by 3 has 9 vertices and 2 * 2 * 6 = 24 indices. With the
  // counts settled first, the loops below cannot run past either array.
  if (m.vertices.size() != columns * rows || m.indices.size() != (columns - 1) * (rows - 1) * 6) return false;
  const float tolerance = g.spacing * 1e-4f;
  for (std::size_t j = 0, k = 0; j < rows; ++j)
    for (std::size_t i = 0; i < columns; ++i, ++k) {
      // The origin is two-dimensional, so its y is compared with the vertex's z; heights may be
      // anything finite.
      const Vec3& v = m.vertices[k];
      if (std::abs(v.x - (g.origin.x + float(i) * g.spacing)) > tolerance ||
          std::abs(v.z - (g.origin.y + float(j) * g.spacing)) > tolerance || !std::isfinite(v.y))
        return false;
    }
  const std::uint32_t* t = m.indices.data();
  for (std::uint32_t j = 0; j + 1 < rows; ++j)
    for (std::uint32_t i = 0; i + 1 < columns; ++i, t += 6) {
      // With 3 columns, the cell at i 1, j 0 has a = 1 and b = 4 and must hold the triangles 1, 4,
      // 2 and 2, 4, 5. Any other winding or diagonal makes the mesh an ordinary soup.
      std::uint32_t a = j * std::uint32_t(columns) + i, b = a + std::uint32_t(columns);
      if (t[0] != a || t[1] != b || t[2] != a + 1 || t[3] != a + 1 || t[4] != b || t[5] != b + 1) return false;
    }
  return true;
}

// Run once for each tree through call_once. It leaves either the heights filled or the shape made,
// and expects a mesh that passed shapeIsValid.
void build(MeshTree& tree) {
  const TriangleMesh& mesh = *tree.mesh;
  if (mesh.grid && matchesGrid(mesh)) {
    tree.heights.reserve(mesh.vertices.size());
    for (const Vec3& v : mesh.vertices) tree.heights.push_back(v.y);
    auto [lo, hi] = std::minmax_element(tree.heights.begin(), tree.heights.end());
    tree.lowest = *lo;
    tree.highest = *hi;
    return;
  }
  // Bullet gets pointers into the mesh's own arrays and copies neither vertices nor indices, so
  // the mesh must not change afterwards.
  btIndexedMesh part;
  part.m_numTriangles = int(mesh.indices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh.indices.data());
  part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
  part.m_numVertices = int(mesh.vertices.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh.vertices.data());
  part.m_vertexStride = sizeof(Vec3);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  tree.data.addIndexedMesh(part, PHY_INTEGER);
  // The shape keeps a pointer to tree.data, so the two live and die together in the MeshTree.
  tree.shape = std::make_unique<btBvhTriangleMeshShape>(&tree.data, true);
}

// The kept trees, most recently asked for first. Enough for every level's ground and surround.
struct KeptTrees {
  static constexpr size_t kKept = 32;
  // Guards the list alone; the building of a tree is guarded by its own once_flag.
  std::mutex lock;
  std::deque<std::shared_ptr<MeshTree>> recent;
};

// Never destroyed: a thread making trees ahead may still be at work while the program's statics
// go at its exit.
KeptTrees& keptTrees() {
  static KeptTrees* kept = new KeptTrees;
  return *kept;
}

std::shared_ptr<MeshTree> meshTreeOf(const std::shared_ptr<const TriangleMesh>& mesh) {
  KeptTrees& kept = keptTrees();
  std::shared_ptr<MeshTree> tree;
  {
    // Held just for the lookup, so a slow build does not block threads that ask for other meshes.
    // A new tree enters the list before it is built, and a second caller for the mesh finds it
    // there.
    std::lock_guard<std::mutex> hold(kept.lock);
    auto& recent = kept.recent;
    // Trees are found by the mesh's pointer, not by its contents.
    auto it = std::find_if(recent.begin(), recent.end(), [&](const auto& t) { return t->mesh == mesh; });
    if (it != recent.end()) {
      tree = *it;
      recent.erase(it);
    } else {
      tree = std::make_shared<MeshTree>();
      tree->mesh = mesh;
    }
    // A tree asked for again moves to the front, so the one dropped at the back is the one unused
    // for longest. Bodies made of a dropped tree still hold it.
    recent.push_front(tree);
    if (recent.size() > KeptTrees::kKept) recent.pop_back();
  }
  // Returns after the build is finished, whichever thread did it, so the caller gets a complete
  // tree.
  std::call_once(tree->built, build, *tree);
  return tree;
}

// A body's view of a height grid at its scale. Bullet centres the field on its shape's origin
// (the middle of the grid, half way between the lowest and the highest point), so the body
// places the shape there.
std::shared_ptr<btCollisionShape> heightField(const MeshTree& tree, const Vec3& scale, btVector3& centre) {
  const TriangleMesh::Grid& g = *tree.mesh->grid;
  // The field reads the tree's heights in place, so its body must hold the tree as long as the
  // field.
  auto field = std::make_shared<GridField>(g.columns, g.rows, tree.heights.data(), tree.lowest, tree.highest, 1, false);
  // The field is laid out with a unit between samples, so the grid's spacing goes into the
  // sideways scales.
  field->setLocalScaling(btVector3(g.spacing * scale.x, scale.y, g.spacing * scale.z));
  field->buildAccelerator();
  // Half the grid's extent from its origin: 5 columns and 3 rows at spacing 2 from (0, 0) give (4,
  // 2).
  Vec2 middle = g.origin + Vec2(float(g.columns - 1), float(g.rows - 1)) * (g.spacing * 0.5f);
  centre = toBt(Vec3(middle.x, (tree.lowest + tree.highest) * 0.5f, middle.y) * scale);
  return field;
}

}  // namespace

// Empties the cache alone: bodies hold their own pointers to the trees they use, and a later
// request for a forgotten mesh builds anew.
void PhysicsWorld::forgetMeshTrees() {
  KeptTrees& kept = keptTrees();
  std::lock_guard<std::mutex> hold(kept.lock);
  kept.recent.clear();
}

void PhysicsWorld::prepareMesh(const std::shared_ptr<const TriangleMesh>& mesh) {
  // The check comes first because the build relies on the indices being in range. The returned
  // tree is dropped here, but the cache keeps it for the bodies to come.
  if (mesh && shapeIsValid(Shape::triangles(mesh))) meshTreeOf(mesh);
}

// Replaces the Bullet shape from the description. The object must be out of the world meanwhile,
// and syncMembership has to follow; add and setShape both do so.
void PhysicsWorld::Impl::rebuildShape(BodyRecord& r) {
  // The shape goes before the tree it may be reading from.
  r.shape.reset();
  r.meshTree.reset();
  r.keptFaces.reset();
  r.shapeCentre.setZero();
  const Shape& s = r.desc.shape;
  // Leaves the shape null, which syncMembership takes as a reason to keep the body out.
  if (!shapeIsValid(s)) return;
  switch (s.kind) {
    case Shape::Kind::Box: r.shape = std::make_shared<btBoxShape>(toBt(s.halfExtents)); break;
    case Shape::Kind::Sphere: r.shape = std::make_shared<btSphereShape>(s.radius); break;
    case Shape::Kind::Capsule:
      // Bullet counts just the straight part: height 2 and radius 0.5 give 1. A height below two
      // radii gives 0, which is a ball.
      r.shape = std::make_shared<btCapsuleShape>(s.radius, std::max(0.0f, s.height - 2 * s.radius));
      break;
    case Shape::Kind::Mesh: {
      std::shared_ptr<MeshTree> tree = meshTreeOf(s.mesh);
      // Three forms of a mesh: a height grid gets its own field, a scaled mesh a thin wrapper
      // around the shared tree, and an unscaled one the shared shape itself, through a pointer
      // that also owns the tree.
      if (!tree->shape)
        r.shape = heightField(*tree, s.meshScale, r.shapeCentre);
      else if (s.meshScale != Vec3(1))
        r.shape = std::make_shared<btScaledBvhTriangleMeshShape>(tree->shape.get(), toBt(s.meshScale));
      else
        r.shape = std::shared_ptr<btCollisionShape>(tree, tree->shape.get());
      // Keeps the tree alive for this body even after the cache has dropped it.
      r.meshTree = std::move(tree);
      break;
    }
  }
  r.object.setCollisionShape(r.shape.get());
  // Placed again because a height grid's centre may have changed with the shape.
  r.place();
}

// Takes the body out and puts it back as its description now asks. Group and mask are handed to
// Bullet on adding, so a change of kind needs the full round.
void PhysicsWorld::Impl::syncMembership(BodyRecord& r) {
  bool wanted = r.desc.enabled && r.shape;
  if (r.inWorld) world.removeCollisionObject(&r.object);
  // Done before the body may be listed again, so it is not in the moving list twice.
  leaveMoving(r);
  r.inWorld = wanted;
  if (!wanted) return;
  if (r.desc.kinematic) moving.push_back(&r);
  // A moving body accepts both groups, a static one all but the static group, so a pair needs at
  // least one moving body.
  int group = r.desc.kinematic ? kMovingGroup : kStaticGroup;
  int mask = r.desc.kinematic ? btBroadphaseProxy::AllFilter
                              : (btBroadphaseProxy::AllFilter ^ kStaticGroup);
  r.object.setCollisionFlags(r.desc.kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT
                                              : btCollisionObject::CF_STATIC_OBJECT);
  world.addCollisionObject(&r.object, group, mask);
  // Adding gave the object a new broadphase box without the extra room, so the room kept from
  // before no longer holds and is made anew.
  if (r.hasRoom) {
    r.hasRoom = false;
    updateBounds(r);
  }
}

void PhysicsWorld::Impl::leaveMoving(BodyRecord& r) {
  auto it = std::find(moving.begin(), moving.end(), &r);
  if (it != moving.end()) moving.erase(it);
}

void PhysicsWorld::Impl::updateBounds(BodyRecord& r) {
  btVector3 lo, hi;
  // The true box is compared with the roomier one in the broadphase. While it fits inside, the
  // trees are left alone, which keeps small moves cheap.
  r.object.getCollisionShape()->getAabb(r.object.getWorldTransform(), lo, hi);
  bool inside = r.hasRoom && lo.x() >= r.roomLo.x() && lo.y() >= r.roomLo.y() && lo.z() >= r.roomLo.z() &&
                hi.x() <= r.roomHi.x() && hi.y() <= r.roomHi.y() && hi.z() <= r.roomHi.z();
  if (inside) return;
  // A quarter of its size (up to a metre) and a quarter metre more each way: a walking animal
  // crosses that in a dozen physics steps or more, a running one in a few.
  btVector3 room = ((hi - lo) * btScalar(0.25)).absolute();
  // Caps the quarter at one: a box 2 wide gets 0.5 + 0.25 = 0.75 on each side, one 10 wide gets 1
  // + 0.25 = 1.25.
  room.setMin(btVector3(1, 1, 1));
  room += btVector3(0.25f, 0.25f, 0.25f);
  r.roomLo = lo - room;
  r.roomHi = hi + room;
  r.hasRoom = true;
  // Needs the broadphase handle, so the body must be in the world.
  broadphase.setAabb(r.object.getBroadphaseHandle(), r.roomLo, r.roomHi, &dispatcher);
}

// Cuts a query to the farthest distance at which it could meet anything, so an infinite ray gets a
// finite end point.
float PhysicsWorld::Impl::reach(const Vec3& origin, float maxDistance, float radius) const {
  btVector3 lo, hi;
  broadphase.getBroadphaseAabb(lo, hi);
  // Takes the farther side on each axis. From the origin, bounds of -10 to 20 on all axes give
  // (20, 20, 20), about 34.6 long, and 35.6 with the one added below for a ray.
  Vec3 far(std::max(std::abs(origin.x - float(lo.x())), std::abs(origin.x - float(hi.x()))),
           std::max(std::abs(origin.y - float(lo.y())), std::abs(origin.y - float(hi.y()))),
           std::max(std::abs(origin.z - float(lo.z())), std::abs(origin.z - float(hi.z()))));
  float toContent = glm::length(far) + radius + 1.0f;
  // With bounds that give no finite length, a finite request stands as it is and an infinite one
  // becomes 0, which the callers take as no hit.
  if (!std::isfinite(toContent)) return std::isfinite(maxDistance) ? maxDistance : 0.0f;
  return std::min(maxDistance, toContent);
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::add(const BodyDesc& desc) {
  auto r = std::make_unique<BodyRecord>();
  // The id is also the record's index in bodies, which grows to fit it.
  r->id = impl_->nextId++;
  r->desc = desc;
  // A pose that is not finite falls back to the origin or to no rotation, and the layer is
  // clamped, so a body is made in each case. The setters, by contrast, ignore such values.
  if (!isFinite(r->desc.position)) r->desc.position = Vec3(0);
  if (!isFinite(r->desc.rotation)) r->desc.rotation = kIdentity;
  r->desc.layer = std::clamp(desc.layer, 0, kLayerCount - 1);
  // The record lives on the heap, so this pointer stays good when the unique_ptr moves into the
  // list.
  r->object.setUserPointer(r.get());
  impl_->rebuildShape(*r);
  impl_->syncMembership(*r);
  BodyId id = r->id;
  if (impl_->bodies.size() <= id) impl_->bodies.resize(id + 1);
  impl_->bodies[id] = std::move(r);
  return id;
}

void PhysicsWorld::remove(BodyId id) {
  BodyRecord* r = impl_->find(id);
  if (!r) return;
  if (r->inWorld) impl_->world.removeCollisionObject(&r->object);
  impl_->leaveMoving(*r);
  auto& t = impl_->touching;
  // With its touches dropped here, the body's removal raises no ended event at the next step.
  t.erase(std::remove_if(t.begin(), t.end(), [id](const Impl::Touch& x) { return x.a == id || x.b == id; }),
          t.end());
  for (auto it = impl_->ignored.begin(); it != impl_->ignored.end();) {
    // Takes the key apart again into the smaller id above and the larger one below.
    BodyId a = BodyId(*it >> 32), b = BodyId(*it & 0xFFFFFFFFu);
    it = (a == id || b == id) ? impl_->ignored.erase(it) : std::next(it);
  }
  impl_->bodies[id].reset();
}

bool PhysicsWorld::contains(BodyId id) const { return impl_->find(id) != nullptr; }

// Points into the record: it follows later changes and is good until the body is removed.
const BodyDesc* PhysicsWorld::body(BodyId id) const {
  BodyRecord* r = impl_->find(id);
  return r ? &r->desc : nullptr;
}

void PhysicsWorld::setPose(BodyId id, const Vec3& position, const Quat& rotation) {
  BodyRecord* r = impl_->find(id);
  // A bad position or rotation refuses the whole pose, and the body stays where it was.
  if (!r || !isFinite(position) || !isFinite(rotation)) return;
  r->desc.position = position;
  r->desc.rotation = rotation;
  r->place();
  // A body outside the world has no box to update; it gets one when it is added.
  if (r->inWorld) impl_->updateBounds(*r);
}

void PhysicsWorld::setShape(BodyId id, const Shape& shape) {
  BodyRecord* r = impl_->find(id);
  if (!r) return;
  if (r->inWorld) {
    // Taken out first because rebuildShape may free the shape the object points to. Clearing
    // inWorld keeps syncMembership from removing it a second time.
    impl_->world.removeCollisionObject(&r->object);
    r->inWorld = false;
  }
  r->desc.shape = shape;
  impl_->rebuildShape(*r);
  impl_->syncMembership(*r);
}

void PhysicsWorld::setLayer(BodyId id, int layer) {
  BodyRecord* r = impl_->find(id);
  // Plays no part in Bullet's groups, so the body need not be put back in.
  if (r && layer >= 0 && layer < kLayerCount) r->desc.layer = layer;
}

void PhysicsWorld::setTrigger(BodyId id, bool trigger) {
  // The next step reads the flag when it files a touch as trigger or collision.
  if (BodyRecord* r = impl_->find(id)) r->desc.trigger = trigger;
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
  BodyRecord* r = impl_->find(id);
  if (!r || r->desc.kinematic == kinematic) return;
  r->desc.kinematic = kinematic;
  // The kind decides group, mask and the place in the moving list, so the body is added anew.
  impl_->syncMembership(*r);
}

void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
  BodyRecord* r = impl_->find(id);
  if (!r || r->desc.enabled == enabled) return;
  r->desc.enabled = enabled;
  // Touches of a disabled body are still in the list, so the next step reports them as ended.
  impl_->syncMembership(*r);
}

void PhysicsWorld::setReportsContacts(BodyId id, bool reports) {
  BodyRecord* r = impl_->find(id);
  if (!r || r->desc.reportsContacts == reports) return;
  r->desc.reportsContacts = reports;
  // Nothing to tidy when reporting is turned on: a pair that already touches shows up as begun at
  // the next step.
  if (reports) return;
  auto& t = impl_->touching;
  t.erase(std::remove_if(t.begin(), t.end(),
                         [&](const Impl::Touch& x) {
                           if (x.a != id && x.b != id) return false;
                           const BodyRecord* other = impl_->find(x.a == id ? x.b : x.a);
                           // A pair goes quietly, without an ended event, once neither side
                           // reports; while the other one still does, it stays and its end will be
                           // told.
                           return !other || !other->desc.reportsContacts;
                         }),
          t.end());
}

void PhysicsWorld::setUser(BodyId id, void* user) {
  if (BodyRecord* r = impl_->find(id)) r->desc.user = user;
}

void PhysicsWorld::ignorePair(BodyId a, BodyId b, bool ignore) {
  BodyRecord* ra = impl_->find(a);
  BodyRecord* rb = impl_->find(b);
  // A body cannot ignore itself, and both must exist.
  if (!ra || !rb || a == b) return;
  if (ignore) {
    // If the two were touching, the next step no longer finds the pair and reports its end.
    impl_->ignored.insert(Impl::pairKey(a, b));
    if (ra->inWorld && rb->inWorld)
      impl_->broadphase.getOverlappingPairCache()->removeOverlappingPair(
          ra->object.getBroadphaseHandle(), rb->object.getBroadphaseHandle(), &impl_->dispatcher);
  } else if (impl_->ignored.erase(Impl::pairKey(a, b)) && ra->inWorld) {
    // The broadphase only pairs proxies as they start to overlap; a fresh proxy is paired anew.
    impl_->world.refreshBroadphaseProxy(&ra->object);
    // The fresh proxy has a box without the extra room, as after syncMembership.
    if (ra->hasRoom) {
      ra->hasRoom = false;
      impl_->updateBounds(*ra);
    }
  }
}

bool PhysicsWorld::isIgnored(BodyId a, BodyId b) const { return impl_->ignoredPair(a, b); }

std::optional<Hit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction,
                                         float maxDistance, const QueryFilter& filter) const {
  if (!validDirection(origin, direction, maxDistance)) return std::nullopt;
  Vec3 dir = glm::normalize(direction);
  // The fractions Bullet returns are of this shortened length, so the collector is given the same
  // value.
  float length = impl_->reach(origin, maxDistance, 0);
  if (length <= 0) return std::nullopt;
  RayCollector cb(filter, origin, dir, length, true);
  impl_->world.rayTest(toBt(origin), toBt(origin + dir * length), cb);
  if (cb.hits.empty()) return std::nullopt;
  // Nearer bodies found later join the earlier ones in the list, so the nearest still has to be
  // sorted to the front.
  sortHits(cb.hits);
  return cb.hits.front();
}

std::vector<Hit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction,
                                          float maxDistance, const QueryFilter& filter) const {
  if (!validDirection(origin, direction, maxDistance)) return {};
  Vec3 dir = glm::normalize(direction);
  float length = impl_->reach(origin, maxDistance, 0);
  if (length <= 0) return {};
  RayCollector cb(filter, origin, dir, length, false);
  impl_->world.rayTest(toBt(origin), toBt(origin + dir * length), cb);
  sortHits(cb.hits);
  // A member of a local is not moved by itself on return, hence the explicit move.
  return std::move(cb.hits);
}

namespace {

std::vector<Hit> sweepSphere(PhysicsWorld::Impl& impl, const Vec3& origin, float radius,
                             const Vec3& direction, float maxDistance, const QueryFilter& filter,
                             bool closestOnly) {
  if (!validDirection(origin, direction, maxDistance) || !sizeIsValid(radius)) return {};
  Vec3 dir = glm::normalize(direction);
  float length = impl.reach(origin, maxDistance, radius);
  if (length <= 0) return {};

  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(poseOf(origin));
  // First finds the bodies the sphere already overlaps at its start; the sweep leaves them out, as
  // it has no useful entry point for them.
  OverlapCollector overlapping(filter, &probe, false);
  impl.world.contactTest(&probe, overlapping);

  SweepCollector sweep(filter, overlapping.found, length, closestOnly);
  impl.world.convexSweepTest(&sphere, poseOf(origin), poseOf(origin + dir * length), sweep);
  std::vector<Hit> hits = std::move(sweep.hits);
  // The closest-hit cast passes over bodies overlapped at the start. The all-hits cast lists them
  // at distance 0, with the origin as point and a normal against the direction.
  if (!closestOnly) {
    for (BodyId id : overlapping.found) {
      BodyRecord* r = impl.find(id);
      hits.push_back(Hit{origin, -dir, 0.0f, id, r->desc.user});
    }
  }
  sortHits(hits);
  return hits;
}

}  // namespace

std::optional<Hit> PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                            float maxDistance, const QueryFilter& filter) const {
  auto hits = sweepSphere(*impl_, origin, radius, direction, maxDistance, filter, true);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::vector<Hit> PhysicsWorld::sphereCastAll(const Vec3& origin, float radius,
                                             const Vec3& direction, float maxDistance,
                                             const QueryFilter& filter) const {
  return sweepSphere(*impl_, origin, radius, direction, maxDistance, filter, false);
}

std::optional<Hit> PhysicsWorld::linecast(const Vec3& start, const Vec3& end,
                                          const QueryFilter& filter) const {
  if (!isFinite(start) || !isFinite(end)) return std::nullopt;
  // Equal end points give a distance of 0, which raycast refuses, so the answer is no hit.
  return raycast(start, end - start, glm::length(end - start), filter);
}

// The two points are the centres of the round ends: (0, 1, 0) and (0, 3, 0) give a straight part
// of 2 around (0, 2, 0).
bool PhysicsWorld::checkCapsule(const Vec3& a, const Vec3& b, float radius,
                                const QueryFilter& filter) const {
  if (!isFinite(a) || !isFinite(b) || !sizeIsValid(radius)) return false;
  Vec3 axis = b - a;
  float length = glm::length(axis);
  btSphereShape sphere(radius);
  btCapsuleShape capsule(radius, length);
  btCollisionObject probe;
  btTransform pose = poseOf((a + b) * 0.5f);
  // Points that all but coincide give no axis to turn to, so a sphere stands in for the capsule.
  if (length > kEpsilon) {
    probe.setCollisionShape(&capsule);
    // Bullet's capsule lies along y and is turned from there onto the axis.
    pose.setRotation(shortestArcQuat(btVector3(0, 1, 0), toBt(axis / length)));
  } else {
    probe.setCollisionShape(&sphere);
  }
  probe.setWorldTransform(pose);
  OverlapCollector cb(filter, &probe, true);
  impl_->world.contactTest(&probe, cb);
  return !cb.found.empty();
}

std::vector<BodyId> PhysicsWorld::overlapSphere(const Vec3& center, float radius,
                                                const QueryFilter& filter) const {
  if (!isFinite(center) || !sizeIsValid(radius)) return {};
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(poseOf(center));
  OverlapCollector cb(filter, &probe, false);
  impl_->world.contactTest(&probe, cb);
  // Sorted so that the order does not depend on Bullet's trees.
  std::sort(cb.found.begin(), cb.found.end());
  return std::move(cb.found);
}

// Notes where the moving bodies are and the space around them, for apartFromMoving and
// movedSinceNoted. The notes hold until the next call and do not follow the bodies.
void PhysicsWorld::noteMovingPlaces(float margin) {
  const btVector3 room(margin, margin, margin);
  impl_->movingNoted.clear();
  for (const BodyRecord* m : impl_->moving) {
    // Starts from the broadphase box, which may already include the extra room, and widens it by
    // the margin on all sides.
    const btDbvtVolume& at = static_cast<const btDbvtProxy*>(m->object.getBroadphaseHandle())->leaf->volume;
    impl_->movingNoted.push_back({m->id, m->desc.position, btDbvtVolume::FromMM(at.Mins() - room, at.Maxs() + room)});
  }
}

float PhysicsWorld::movedSinceNoted(BodyId id) const {
  const BodyRecord* r = impl_->find(id);
  // Measures the straight line from the noted place, not the path. A body that was not noted or is
  // gone counts as infinitely far, so callers treat it as having moved too much.
  if (r)
    for (const Impl::Noted& n : impl_->movingNoted)
      if (n.id == id) return glm::length(r->desc.position - n.position);
  return std::numeric_limits<float>::infinity();
}

bool PhysicsWorld::apartFromMoving(BodyId id, const Vec3& centre, float radius) const {
  const BodyRecord* r = impl_->find(id);
  // False is the careful answer, making the caller bring the body in step; moving bodies, meshes
  // and bodies outside the world get it without a test.
  if (!r || !r->inWorld || r->desc.kinematic || r->desc.shape.kind == Shape::Kind::Mesh) return false;
  if (!isFinite(centre) || !std::isfinite(radius)) return false;
  // The old place counts as well as the new: until it is synced, the body would be met where its
  // box still is.
  const btDbvtVolume& box = static_cast<const btDbvtProxy*>(r->object.getBroadphaseHandle())->leaf->volume;
  const btVector3 reach(radius, radius, radius);
  // A cube around the sphere, so near its corners a body may be judged close when it is not, which
  // just means an earlier sync.
  const btDbvtVolume sphere = btDbvtVolume::FromMM(toBt(centre) - reach, toBt(centre) + reach);
  for (const Impl::Noted& n : impl_->movingNoted)
    if (Intersect(n.near, box) || Intersect(n.near, sphere)) return false;
  return true;
}

// Calls pair once for each two bodies whose boxes meet and whose filter allows them. The boxes
// carry extra room, so the bodies themselves may still be apart. The callback must not add, move
// or remove bodies while the trees are walked.
template <class Pair>
void PhysicsWorld::Impl::forEachPair(Pair&& pair) {
  // Only pairs with a moving body in them pass the broadphase's groups, so the moving bodies'
  // boxes, each met against the trees, find them all: what the step costs grows with the moving
  // bodies and what they meet, not with the static bodies that move near each other (animals).
  struct Meet : btDbvt::ICollide {
    Impl* impl;
    btBroadphaseProxy* self;
    Pair* pair;
    void Process(const btDbvtNode* leaf) override {
      auto* other = static_cast<btBroadphaseProxy*>(leaf->data);
      if (other == self) return;
      BodyRecord* rs = recordOf(static_cast<btCollisionObject*>(self->m_clientObject));
      BodyRecord* ro = recordOf(static_cast<btCollisionObject*>(other->m_clientObject));
      if (!rs || !ro) return;
      // Two moving bodies meet twice, once in each one's walk. Of ids 3 and 7 the pair is taken in
      // the walk of 3 and skipped in that of 7.
      if (ro->desc.kinematic && ro->id < rs->id) return;  // met from the other side
      if (!impl->ignoreFilter.needBroadphaseCollision(self, other)) return;
      // Hands the two over in the order of their proxies, whichever of them the walk started from.
      bool older = self->m_uniqueId < other->m_uniqueId;
      (*pair)(older ? *rs : *ro, older ? *ro : *rs);
    }
  };
  Meet meet;
  meet.impl = this;
  meet.pair = &pair;
  for (BodyRecord* r : moving) {
    auto* proxy = static_cast<btDbvtProxy*>(r->object.getBroadphaseHandle());
    if (!proxy) continue;
    meet.self = proxy;
    // The broadphase keeps two trees, and a body may sit in either, so both are searched.
    for (btDbvt& set : broadphase.m_sets) set.collideTV(set.m_root, proxy->leaf->volume, meet);
  }
}

void PhysicsWorld::step() {
  Impl& m = *impl_;
  // The broadphase's trees are kept in shape as its own pair search would (a pass each a step);
  // the pairs themselves are found from the moving bodies.
  m.broadphase.m_sets[0].optimizeIncremental(1);
  m.broadphase.m_sets[1].optimizeIncremental(1);
  std::vector<Impl::Touch> now;
  m.forEachPair([&](BodyRecord& ra, BodyRecord& rb) {
    // Asked before the touch test, which is the costly part.
    if (!ra.desc.reportsContacts && !rb.desc.reportsContacts) return;
    if (!bodiesTouch(m.world, ra.object, rb.object)) return;
    // The smaller id first, so a pair compares equal from one step to the next.
    BodyId a = std::min(ra.id, rb.id), b = std::max(ra.id, rb.id);
    now.push_back({a, b, ra.desc.trigger || rb.desc.trigger});
  });
  // The set differences below need both lists sorted. The old one is the last step's sorted list,
  // and removals from it keep its order.
  std::sort(now.begin(), now.end());

  ContactEvents& ev = m.events;
  // Events last for one step; what nobody has read by now is dropped.
  ev = {};
  auto report = [&](const Impl::Touch& t, bool began) {
    BodyRecord* ra = m.find(t.a);
    BodyRecord* rb = m.find(t.b);
    // A body that no longer exists gives a null user, which the receiver must expect.
    ContactPair p{t.a, t.b, ra ? ra->desc.user : nullptr, rb ? rb->desc.user : nullptr};
    if (t.trigger)
      (began ? ev.triggerBegan : ev.triggerEnded).push_back(p);
    else
      (began ? ev.collisionBegan : ev.collisionEnded).push_back(p);
  };
  std::vector<Impl::Touch> changed;
  // What is in the new list alone has begun, and what is in the old one alone has ended: from (1,
  // 2), (1, 3) to (1, 3), (2, 5), the pair (2, 5) begins and (1, 2) ends.
  std::set_difference(now.begin(), now.end(), m.touching.begin(), m.touching.end(),
                      std::back_inserter(changed));
  for (const auto& t : changed) report(t, true);
  changed.clear();
  std::set_difference(m.touching.begin(), m.touching.end(), now.begin(), now.end(),
                      std::back_inserter(changed));
  for (const auto& t : changed) report(t, false);
  m.touching = std::move(now);
}

// Refers to the list the next step overwrites, so a caller that may cause another step has to copy
// it.
const ContactEvents& PhysicsWorld::events() const { return impl_->events; }

}  // namespace sh
