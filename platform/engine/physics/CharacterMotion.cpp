// Character capsule movement: collide-and-slide in three passes (up, sideways, down) with the
// capsule swept through the world, tried raised by the step offset and plain, and a push out of
// anything the capsule starts inside.
#include <algorithm>
#include <array>

#include "platform/engine/physics/CapsuleGeometry.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/PhysicsWorldImpl.h"

namespace sh {

namespace {

constexpr float kSkin = 0.005f;        // gap kept to surfaces so the next sweep starts clear
constexpr int kSlideIterations = 4;
constexpr float kMinMove = 1e-5f;

struct Blockers {
  const PhysicsWorld::Impl& impl;
  const BodyRecord& self;
  std::uint32_t mask;

  bool blocks(const BodyRecord* r) const {
    return r && r != &self && r->inWorld && !r->desc.trigger && ((mask >> r->desc.layer) & 1u) &&
           !impl.ignoredPair(self.id, r->id);
  }
};

// The character's shape as a capsule (a sphere is one with no axis), for the closed-form contact
// geometry against height grids; other shapes meet grids through Bullet's general solver.
struct CoreShape {
  bool valid = false;
  btVector3 halfAxis{0, 0, 0};  // from the centre to an end cap's centre, in world axes
  double radius = 0;

  static CoreShape of(const btConvexShape& shape, const btMatrix3x3& basis) {
    CoreShape c;
    if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      btVector3 axis(0, 0, 0);
      axis[capsule.getUpAxis()] = capsule.getHalfHeight();
      c.halfAxis = basis * axis;
      c.radius = capsule.getRadius();
      c.valid = true;
    } else if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
      c.radius = static_cast<const btSphereShape&>(shape).getRadius();
      c.valid = true;
    }
    return c;
  }
};

capsule::DVec3 toD(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btVector3 toBt(const capsule::DVec3& v) { return btVector3(btScalar(v.x), btScalar(v.y), btScalar(v.z)); }

// The capsule centred at `centre`, in the space of a grid body.
capsule::Capsule inSpaceOf(const btTransform& toLocal, const CoreShape& core, const btVector3& centre) {
  btVector3 c = toLocal * centre, h = toLocal.getBasis() * core.halfAxis;
  return {toD(c - h), toD(c + h), core.radius};
}

// Box round a capsule (and the same capsule moved), in the grid's space.
void boundsOf(const capsule::Capsule& c, const capsule::DVec3& motion, btVector3& lo, btVector3& hi) {
  capsule::DVec3 l = glm::min(glm::min(c.a, c.b), glm::min(c.a, c.b) + motion) - c.radius;
  capsule::DVec3 h = glm::max(glm::max(c.a, c.b), glm::max(c.a, c.b) + motion) + c.radius;
  lo = toBt(l);
  hi = toBt(h);
}

struct SweepHit {
  bool hit = false;
  float distance = 0;
  Vec3 normal{0};
  Vec3 point{0};
};

// Height grids met by a query, set apart for the closed-form geometry (a few at most: past that,
// Bullet meets them).
struct GridList {
  std::array<const btCollisionObject*, 4> items{};
  std::size_t count = 0;
  const btCollisionObject* const* begin() const { return items.data(); }
  const btCollisionObject* const* end() const { return items.data() + count; }
};

// Whether a blocking body is a grid the query meets face by face itself (and notes it).
bool setApart(const btCollisionObject* object, bool closedForm, GridList& grids) {
  if (!closedForm || grids.count == grids.items.size() || !GridField::of(*object)) return false;
  grids.items[grids.count++] = object;
  return true;
}

struct CapsuleSweep : btCollisionWorld::ConvexResultCallback {
  const Blockers& blockers;
  btVector3 direction;
  SweepHit result;
  float length;
  bool closedForm;
  mutable GridList grids;

  CapsuleSweep(const Blockers& b, const Vec3& dir, float len, bool closed)
      : blockers(b), direction(toBt(dir)), length(len), closedForm(closed) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    return blockers.blocks(PhysicsWorld::Impl::recordOf(object)) && !setApart(object, closedForm, grids);
  }
  // A contact at the fraction `fraction` of the sweep, normal and point in world space.
  btScalar offer(btScalar fraction, const btVector3& n, const btVector3& point) {
    // A surface the capsule slides along or leaves does not stop it.
    if (n.dot(direction) >= -1e-4f) return m_closestHitFraction;
    m_closestHitFraction = fraction;
    result.hit = true;
    result.distance = float(fraction) * length;
    result.normal = normalizedOrZero(toVec(n));
    result.point = toVec(point);
    return fraction;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                      r.m_hitNormalLocal;
    return offer(r.m_hitFraction, n, r.m_hitPointLocal);  // Bullet passes the world point here
  }
};

struct GroundProbe : btCollisionWorld::ClosestRayResultCallback {
  const Blockers& blockers;
  GroundProbe(const Blockers& b, const btVector3& from, const btVector3& to)
      : ClosestRayResultCallback(from, to), blockers(b) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return blockers.blocks(
        PhysicsWorld::Impl::recordOf(static_cast<btCollisionObject*>(proxy->m_clientObject)));
  }
};

struct Penetrations : btCollisionWorld::ContactResultCallback {
  const Blockers& blockers;
  float deepest = 0;
  Vec3 push{0};
  bool closedForm;
  mutable GridList grids;

  Penetrations(const Blockers& b, bool closed) : blockers(b), closedForm(closed) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    return blockers.blocks(PhysicsWorld::Impl::recordOf(object)) && !setApart(object, closedForm, grids);
  }
  void offer(float depth, const Vec3& n) {
    if (depth <= deepest) return;
    deepest = depth;
    push = n * depth;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // The normal points from the second object towards the first.
    bool selfFirst = w0->getCollisionObject() == &blockers.self.object;
    offer(-float(cp.getDistance()), toVec(cp.m_normalWorldOnB) * (selfFirst ? 1.0f : -1.0f));
    return 0;
  }
};

// What a move can meet, gathered once for the move: the blocking bodies whose broadphase boxes
// meet a box round the capsule that its sweeps keep within, and the faces of the triangle bodies
// among them within that box. A query that would reach past the box asks the world as usual.
struct Nearby {
  struct Body {
    const btCollisionObject* object = nullptr;
    btVector3 lo, hi;  // its broadphase box
    btTransform toWorld, toLocal;
    std::size_t first = 0, count = 0;  // its faces (triangle bodies met in closed form)
    bool faces = false;
  };
  using Face = KeptFaces::Face;  // in its body's space
  std::vector<Body> bodies;
  std::vector<Face> faceList;
  btVector3 lo{0, 0, 0}, hi{0, 0, 0};
  bool valid = false;

  bool covers(const btVector3& l, const btVector3& h) const { return valid && inside(l, h, lo, hi); }
  static bool meet(const btVector3& l1, const btVector3& h1, const btVector3& l2, const btVector3& h2) {
    return l1.x() <= h2.x() && l2.x() <= h1.x() && l1.y() <= h2.y() && l2.y() <= h1.y() && l1.z() <= h2.z() &&
           l2.z() <= h1.z();
  }

  void gather(btBroadphaseInterface& broadphase, const Blockers& blockers, bool closedForm, const btVector3& l,
              const btVector3& h) {
    valid = false;
    bodies.clear();
    faceList.clear();
    lo = l;
    hi = h;
    struct Collect : btBroadphaseAabbCallback {
      Nearby& nearby;
      const Blockers& blockers;
      bool closedForm;
      Collect(Nearby& n, const Blockers& b, bool c) : nearby(n), blockers(b), closedForm(c) {}
      bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!blockers.blocks(PhysicsWorld::Impl::recordOf(object))) return true;
        Body b;
        b.object = object;
        b.lo = proxy->m_aabbMin;
        b.hi = proxy->m_aabbMax;
        b.toWorld = object->getWorldTransform();
        b.toLocal = b.toWorld.inverse();
        b.faces = closedForm && object->getCollisionShape()->isConcave();
        if (b.faces) nearby.gatherFaces(b);
        nearby.bodies.push_back(b);
        return true;
      }
    } collect(*this, blockers, closedForm);
    broadphase.aabbTest(l, h, collect);
    valid = true;
  }

  // The body's faces within the box, in its space: taken from those kept from an earlier move
  // when they cover the box, else gathered afresh over a wider box and kept.
  void gatherFaces(Body& b) {
    btVector3 l, h;
    btTransformAabb(lo, hi, 0, b.toLocal, l, h);
    BodyRecord& record = *PhysicsWorld::Impl::recordOf(b.object);
    const btCollisionShape* shape = b.object->getCollisionShape();
    std::unique_ptr<KeptFaces>& kept = record.keptFaces;
    if (!kept) kept = std::make_unique<KeptFaces>();
    if (kept->shape != shape || !(kept->at == b.toWorld) || !inside(l, h, kept->lo, kept->hi)) {
      const btVector3 wider(kKeptMargin, kKeptMargin, kKeptMargin);
      kept->shape = shape;
      kept->at = b.toWorld;
      kept->lo = l - wider;
      kept->hi = h + wider;
      kept->faces.clear();
      struct Collect : btTriangleCallback {
        KeptFaces& out;
        Collect(KeptFaces& o) : out(o) {}
        void processTriangle(btVector3* v, int, int) override {
          Face f;
          f.lo = v[0];
          f.hi = v[0];
          for (int i = 0; i < 3; ++i) {
            f.v[i] = toD(v[i]);
            f.lo.setMin(v[i]);
            f.hi.setMax(v[i]);
          }
          if (!meet(f.lo, f.hi, out.lo, out.hi)) return;
          f.plane = capsule::planeOf(f.v);
          out.faces.push_back(f);
        }
      } collect(*kept);
      static_cast<const btConcaveShape*>(shape)->processAllTriangles(&collect, kept->lo, kept->hi);
    }
    b.first = faceList.size();
    for (const Face& f : kept->faces)
      if (meet(f.lo, f.hi, l, h)) faceList.push_back(f);
    b.count = faceList.size() - b.first;
  }

  static bool inside(const btVector3& l, const btVector3& h, const btVector3& outerLo, const btVector3& outerHi) {
    return l.x() >= outerLo.x() && l.y() >= outerLo.y() && l.z() >= outerLo.z() && h.x() <= outerHi.x() &&
           h.y() <= outerHi.y() && h.z() <= outerHi.z();
  }
  // How much wider than a move's box the kept faces reach each way: a walking hunter takes a
  // couple of dozen moves to leave it.
  static constexpr btScalar kKeptMargin = 2;
};

// Each move's gathering, kept for its room.
Nearby& nearbyScratch() {
  static thread_local Nearby nearby;
  return nearby;
}

struct Mover {
  PhysicsWorld::Impl& impl;
  BodyRecord& body;
  const btConvexShape& shape;
  Blockers blockers;
  float walkableCos;
  CharacterMove flags;
  CoreShape core = CoreShape::of(shape, body.object.getWorldTransform().getBasis());
  Nearby& nearby = nearbyScratch();

  // A capsule's box is its centre give or take an extent set by its turn alone (as Bullet works
  // it out), and the move never turns it: worked out once. Other shapes are asked each time.
  const bool capsuleBox = shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
  const btVector3 capsuleExtent = capsuleBox ? boxAtOrigin() : btVector3(0, 0, 0);

  btVector3 boxAtOrigin() const {
    btVector3 lo, hi;
    shape.getAabb(btTransform(body.object.getWorldTransform().getBasis(), btVector3(0, 0, 0)), lo, hi);
    return hi;
  }
  // The capsule's box at a centre.
  void boxAt(const btVector3& centre, btVector3& lo, btVector3& hi) const {
    if (capsuleBox) {
      lo = centre - capsuleExtent;
      hi = centre + capsuleExtent;
      return;
    }
    shape.getAabb(btTransform(body.object.getWorldTransform().getBasis(), centre), lo, hi);
  }

  void place(const Vec3& p) {
    body.object.getWorldTransform().setOrigin(toBt(p));
  }
  Vec3 position() const { return toVec(body.object.getWorldTransform().getOrigin()); }

  SweepHit sweep(const Vec3& from, const Vec3& delta) {
    float len = glm::length(delta);
    Vec3 dir = delta / len;
    CapsuleSweep cb(blockers, dir, len, core.valid);
    btTransform a = body.object.getWorldTransform(), b = a;
    a.setOrigin(toBt(from));
    b.setOrigin(toBt(from + delta));
    btVector3 lo, hi, lo2, hi2;
    boxAt(a.getOrigin(), lo, hi);
    boxAt(b.getOrigin(), lo2, hi2);
    lo.setMin(lo2);
    hi.setMax(hi2);
    if (!nearby.covers(lo, hi)) {
      impl.world.convexSweepTest(&shape, a, b, cb);
      for (const btCollisionObject* grid : cb.grids) sweepGrid(*grid, a, b, cb);
      return cb.result;
    }
    for (const Nearby::Body& near : nearby.bodies) {
      if (cb.m_closestHitFraction <= 0) break;
      if (!Nearby::meet(near.lo, near.hi, lo, hi)) continue;
      auto* object = const_cast<btCollisionObject*>(near.object);
      if (!near.faces) {
        btCollisionWorld::objectQuerySingle(&shape, a, b, object, object->getCollisionShape(), near.toWorld, cb, 0);
        continue;
      }
      capsule::Capsule c = inSpaceOf(near.toLocal, core, a.getOrigin());
      capsule::DVec3 motion = toD(near.toLocal.getBasis() * (b.getOrigin() - a.getOrigin()));
      btVector3 l, h;
      boundsOf(c, motion, l, h);
      bool unsure = false;
      for (std::size_t i = near.first; i < near.first + near.count && !unsure; ++i) {
        const Nearby::Face& f = nearby.faceList[i];
        if (Nearby::meet(f.lo, f.hi, l, h)) unsure = !sweepFace(f.v, f.plane, c, motion, near.toWorld, cb);
      }
      if (unsure)
        btCollisionWorld::objectQuerySingle(&shape, a, b, object, object->getCollisionShape(), near.toWorld, cb, 0);
    }
    return cb.result;
  }

  // One face met by the sweep in closed form: false when the capsule starts sunk into it.
  static bool sweepFace(const capsule::DVec3 tri[3], const capsule::Plane& plane, const capsule::Capsule& c,
                        const capsule::DVec3& motion, const btTransform& toWorld, CapsuleSweep& cb) {
    if (cb.m_closestHitFraction <= 0) return true;
    capsule::Contact contact;
    switch (capsule::sweep(c, motion, tri, plane, cb.m_closestHitFraction, contact)) {
      case capsule::Sweep::Miss: break;
      case capsule::Sweep::Unsure: return false;
      case capsule::Sweep::Hit:
        cb.offer(btScalar(contact.t), toWorld.getBasis() * toBt(contact.normal), toWorld * toBt(contact.point));
    }
    return true;
  }

  // The sweep against a grid, face by face in closed form; a capsule starting sunk into a face
  // leaves the grid to Bullet's convex cast.
  void sweepGrid(const btCollisionObject& grid, const btTransform& a, const btTransform& b, CapsuleSweep& cb) {
    if (cb.m_closestHitFraction <= 0) return;
    const btTransform& toWorld = grid.getWorldTransform();
    btTransform toLocal = toWorld.inverse();
    capsule::Capsule c = inSpaceOf(toLocal, core, a.getOrigin());
    capsule::DVec3 motion = toD(toLocal.getBasis() * (b.getOrigin() - a.getOrigin()));
    btVector3 lo, hi;
    boundsOf(c, motion, lo, hi);
    bool unsure = false;
    GridField::of(grid)->forEachFace(lo, hi, [&](const btVector3* v, int, int) {
      const capsule::DVec3 tri[3] = {toD(v[0]), toD(v[1]), toD(v[2])};
      if (!unsure) unsure = !sweepFace(tri, capsule::planeOf(tri), c, motion, toWorld, cb);
    });
    if (unsure)
      btCollisionWorld::objectQuerySingle(&shape, a, b, const_cast<btCollisionObject*>(&grid), grid.getCollisionShape(),
                                          toWorld, cb, 0);
  }

  // How deep the capsule is sunk into a triangle body's faces (the deepest one); a capsule sunk to
  // its core leaves the body to Bullet's contact test.
  struct Sinking {
    const capsule::Capsule& c;
    bool unsure = false;
    float deepest = 0;
    btVector3 away{0, 0, 0};

    void face(const capsule::DVec3 tri[3]) {
      if (unsure || capsule::fartherThan(c.a, c.b, tri, c.radius)) return;
      capsule::Closest near = capsule::closest(c.a, c.b, tri);
      if (near.distance < capsule::kCoreContact) {
        unsure = true;
        return;
      }
      float depth = float(c.radius - near.distance);
      if (depth <= deepest) return;
      deepest = depth;
      away = toBt(near.onAxis - near.onTriangle);
    }
    void report(PhysicsWorld::Impl& impl, btCollisionObject& self, const btCollisionObject& object,
                const btTransform& toWorld, Penetrations& cb) const {
      if (unsure)
        impl.world.contactPairTest(&self, const_cast<btCollisionObject*>(&object), cb);
      else if (deepest > 0)
        cb.offer(deepest, normalizedOrZero(toVec(toWorld.getBasis() * away)));
    }
  };

  void penetrateGrid(const btCollisionObject& grid, Penetrations& cb) {
    const btTransform& toWorld = grid.getWorldTransform();
    capsule::Capsule c = inSpaceOf(toWorld.inverse(), core, body.object.getWorldTransform().getOrigin());
    btVector3 lo, hi;
    boundsOf(c, capsule::DVec3(0), lo, hi);
    Sinking sinking{c};
    GridField::of(grid)->forEachFace(lo, hi, [&](const btVector3* v, int, int) {
      const capsule::DVec3 tri[3] = {toD(v[0]), toD(v[1]), toD(v[2])};
      sinking.face(tri);
    });
    sinking.report(impl, body.object, grid, toWorld, cb);
  }

  // The push-out's contact test, answered from what the move gathered when that covers it.
  void penetrations(Penetrations& cb) {
    btVector3 lo, hi;
    boxAt(body.object.getWorldTransform().getOrigin(), lo, hi);
    if (!nearby.covers(lo, hi)) {
      impl.world.contactTest(&body.object, cb);
      for (const btCollisionObject* grid : cb.grids) penetrateGrid(*grid, cb);
      return;
    }
    for (const Nearby::Body& near : nearby.bodies) {
      if (!Nearby::meet(near.lo, near.hi, lo, hi)) continue;
      if (!near.faces) {
        impl.world.contactPairTest(&body.object, const_cast<btCollisionObject*>(near.object), cb);
        continue;
      }
      capsule::Capsule c = inSpaceOf(near.toLocal, core, body.object.getWorldTransform().getOrigin());
      btVector3 l, h;
      boundsOf(c, capsule::DVec3(0), l, h);
      Sinking sinking{c};
      for (std::size_t i = near.first; i < near.first + near.count; ++i) {
        const Nearby::Face& f = nearby.faceList[i];
        if (Nearby::meet(f.lo, f.hi, l, h)) sinking.face(f.v);
      }
      sinking.report(impl, body.object, *near.object, near.toWorld, cb);
    }
  }

  void note(const Vec3& n) {
    if (n.y > 0.01f) {
      flags.collidedBelow = true;
      flags.groundNormal = n;
    } else if (n.y < -0.01f) {
      flags.collidedAbove = true;
    } else {
      flags.collidedSides = true;
    }
  }

  bool walkable(const Vec3& n) const { return n.y >= walkableCos; }

  // A capsule lowered onto a ledge rests on its edge, whose contact normal is steep; the ledge
  // counts as ground when the surface just past the edge, seen from above, is walkable.
  bool edgeOfWalkableTop(const SweepHit& h, const Vec3& heading) {
    Vec3 from = h.point + heading * 0.02f + Vec3(0, 0.1f, 0);
    GroundProbe ray(blockers, toBt(from), toBt(from - Vec3(0, 0.2f, 0)));
    impl.world.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
    return ray.hasHit() && walkable(normalizedOrZero(toVec(ray.m_hitNormalWorld)));
  }

  void pushOut() {
    for (int i = 0; i < 4; ++i) {
      Penetrations cb(blockers, core.valid);
      penetrations(cb);
      if (cb.deepest <= 1e-4f) return;
      place(position() + cb.push + normalizedOrZero(cb.push) * kSkin);
    }
  }

  // Slides from p along motion; returns whether a wall (a surface too steep to walk) stopped it.
  bool slide(Vec3& p, Vec3 motion, bool sideways) {
    bool walled = false;
    Vec3 intended = motion;
    for (int i = 0; i < kSlideIterations; ++i) {
      float len = glm::length(motion);
      if (len < kMinMove) break;
      SweepHit h = sweep(p, motion);
      if (!h.hit) {
        p += motion;
        break;
      }
      Vec3 dir = motion / len;
      float travel = std::max(0.0f, h.distance - kSkin);
      p += dir * travel;
      note(h.normal);
      motion = dir * (len - travel);
      Vec3 n = h.normal;
      if (sideways && !walkable(n)) {
        walled = true;
        n.y = 0;  // a steep face acts as an upright wall: slide along it, never up it
        n = normalizedOrZero(n);
        if (n == Vec3(0)) break;
      } else if (!sideways && walkable(n)) {
        break;  // standing on walkable ground: do not slide down it
      }
      motion -= n * glm::dot(motion, n);
      if (glm::dot(motion, intended) <= 0) break;
    }
    return walled;
  }

  struct Attempt {
    Vec3 end;
    CharacterMove flags;
    bool walled = false;
    bool landed = false;
  };

  Attempt attempt(const Vec3& start, const Vec3& motion, float lift, float snap) {
    flags = {};
    Vec3 p = start;
    float up = std::max(motion.y, 0.0f) + lift;
    float climbed = 0;
    if (up > kMinMove) {
      SweepHit h = sweep(p, Vec3(0, up, 0));
      climbed = h.hit ? std::max(0.0f, h.distance - kSkin) : up;
      p.y += climbed;
      if (h.hit && climbed < std::max(motion.y, 0.0f)) note(h.normal);
    }
    Attempt a;
    a.walled = slide(p, Vec3(motion.x, 0, motion.z), true);
    float lifted = std::max(0.0f, climbed - std::max(motion.y, 0.0f));
    float want = std::max(-motion.y, 0.0f) + lifted;
    float reach = want + snap;
    if (reach > kMinMove) {
      SweepHit h = sweep(p, Vec3(0, -reach, 0));
      float travel = h.hit ? std::max(0.0f, h.distance - kSkin) : 0.0f;
      Vec3 heading = normalizedOrZero(Vec3(motion.x, 0, motion.z));
      if (h.hit && (walkable(h.normal) || (lifted > 0 && edgeOfWalkableTop(h, heading)))) {
        p.y -= travel;
        note(h.normal);
        a.landed = true;
      } else if (h.hit && h.distance <= want + kSkin) {
        p.y -= travel;  // too steep to stand on: slide down it
        note(h.normal);
        slide(p, Vec3(0, -(want - travel), 0), false);
      } else {
        p.y -= want;
      }
    }
    a.end = p;
    a.flags = flags;
    return a;
  }
};

float horizontalDistance(const Vec3& a, const Vec3& b) {
  return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

CharacterMove PhysicsWorld::moveCharacter(BodyId id, const Vec3& motion,
                                          const CharacterSettings& settings) {
  CharacterMove out;
  BodyRecord* r = impl_->find(id);
  if (!r) return out;
  out.position = r->desc.position;
  if (!r->inWorld || !r->shape || !r->shape->isConvex() || !isFinite(motion)) return out;

  float slope = std::clamp(std::isfinite(settings.slopeLimit) ? settings.slopeLimit : 45.0f, 0.0f, 90.0f);
  float stepOffset = std::isfinite(settings.stepOffset) ? std::max(0.0f, settings.stepOffset) : 0.0f;
  Mover mover{*impl_, *r, *static_cast<const btConvexShape*>(r->shape.get()),
              Blockers{*impl_, *r, settings.layerMask}, std::cos(slope * kDeg2Rad) - 1e-4f, {}};

  // Every query of the move keeps within its motion, a step up and down and the ledge probe's
  // reach of where the capsule starts (unless something pushes it far): what lies there is
  // gathered once.
  {
    btVector3 lo, hi;
    mover.boxAt(r->object.getWorldTransform().getOrigin(), lo, hi);
    float reach = glm::length(motion) + 2 * stepOffset + 0.5f;
    btVector3 spare(reach, reach, reach);
    // A move far longer than any frame's (a huge step offset, say) asks the world itself rather
    // than gathering half the level's faces.
    constexpr float kFarthestGathered = 50.0f;
    if (reach <= kFarthestGathered)
      mover.nearby.gather(impl_->broadphase, mover.blockers, mover.core.valid, lo - spare, hi + spare);
    else
      mover.nearby.valid = false;
  }
  mover.pushOut();
  Vec3 start = mover.position();
  bool horizontal = glm::length(Vec2(motion.x, motion.z)) > kMinMove;
  // Keeps a grounded character on the ground while it walks down slopes and steps.
  float snap = (r->grounded && motion.y <= 0 && horizontal) ? stepOffset : 0.0f;

  // Like a walker lifting its foot: every step is tried raised by the step offset first, which
  // clears ledges cleanly; it stands unless it ends off walkable ground or a plain move goes further.
  bool canStep = horizontal && stepOffset > 0 && motion.y <= 0;
  Mover::Attempt best;
  if (canStep) best = mover.attempt(start, motion, stepOffset, snap);
  if (!canStep || !best.landed || best.walled) {
    Mover::Attempt plain = mover.attempt(start, motion, 0.0f, snap);
    if (!canStep || !best.landed ||
        horizontalDistance(plain.end, start) > horizontalDistance(best.end, start) + kMinMove)
      best = plain;
  }

  r->grounded = best.flags.collidedBelow;
  out = best.flags;
  out.grounded = best.flags.collidedBelow;
  out.position = best.end;
  setPose(id, best.end, r->desc.rotation);
  return out;
}

}  // namespace sh
