// Character capsule movement: collide-and-slide in three passes (up, sideways, down) with the
// capsule swept through the world, tried raised by the step offset and plain, and a push out of
// anything the capsule starts inside.
#include <algorithm>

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

struct SweepHit {
  bool hit = false;
  float distance = 0;
  Vec3 normal{0};
  Vec3 point{0};
};

struct CapsuleSweep : btCollisionWorld::ConvexResultCallback {
  const Blockers& blockers;
  btVector3 direction;
  SweepHit result;
  float length;

  CapsuleSweep(const Blockers& b, const Vec3& dir, float len)
      : blockers(b), direction(toBt(dir)), length(len) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return blockers.blocks(
        PhysicsWorld::Impl::recordOf(static_cast<btCollisionObject*>(proxy->m_clientObject)));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                      r.m_hitNormalLocal;
    // A surface the capsule slides along or leaves does not stop it.
    if (n.dot(direction) >= -1e-4f) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    result.hit = true;
    result.distance = float(r.m_hitFraction) * length;
    result.normal = normalizedOrZero(toVec(n));
    result.point = toVec(r.m_hitPointLocal);  // Bullet passes the world point here
    return r.m_hitFraction;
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

  explicit Penetrations(const Blockers& b) : blockers(b) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return blockers.blocks(
        PhysicsWorld::Impl::recordOf(static_cast<btCollisionObject*>(proxy->m_clientObject)));
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    float depth = -float(cp.getDistance());
    if (depth <= deepest) return 0;
    // The normal points from the second object towards the first.
    bool selfFirst = w0->getCollisionObject() == &blockers.self.object;
    Vec3 n = toVec(cp.m_normalWorldOnB) * (selfFirst ? 1.0f : -1.0f);
    deepest = depth;
    push = n * depth;
    return 0;
  }
};

struct Mover {
  PhysicsWorld::Impl& impl;
  BodyRecord& body;
  const btConvexShape& shape;
  Blockers blockers;
  float walkableCos;
  CharacterMove flags;

  void place(const Vec3& p) {
    body.object.getWorldTransform().setOrigin(toBt(p));
  }
  Vec3 position() const { return toVec(body.object.getWorldTransform().getOrigin()); }

  SweepHit sweep(const Vec3& from, const Vec3& delta) {
    float len = glm::length(delta);
    Vec3 dir = delta / len;
    CapsuleSweep cb(blockers, dir, len);
    btTransform a = body.object.getWorldTransform(), b = a;
    a.setOrigin(toBt(from));
    b.setOrigin(toBt(from + delta));
    impl.world.convexSweepTest(&shape, a, b, cb);
    return cb.result;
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
      Penetrations cb(blockers);
      impl.world.contactTest(&body.object, cb);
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
