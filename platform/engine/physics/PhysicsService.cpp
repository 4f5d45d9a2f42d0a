/*
 * Ties game colliders to bodies in a PhysicsWorld and passes the world's contacts back to
 * components. A transform change or a field edit puts a collider into the changed_ queue, its
 * queued_ flag keeping it from going in twice; sync then compares the component with its body and
 * sends over what differs. A fixed step syncs, works out whose contacts are heard, steps the world
 * and delivers, in that order. The ray, sphere and overlap queries go through syncedWorld, which
 * empties the queue before the world is asked.
 */
#include "platform/engine/physics/PhysicsService.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace sh {

namespace {

// The comma expression runs the registration during static initialisation and leaves the constant
// true.
[[maybe_unused]] const bool registered =
    (Engine::registerService(100, [] { return std::make_unique<PhysicsService>(); }), true);

// Destroy was asked for the component or an object above it: it gets no further contacts.
bool doomed(const Component& c) {
  if (c.destroyRequested()) return true;
  // The walk starts at the component's own transform, so its own object's request counts as well
  // as a parent's.
  for (const Transform* t = &c.transform(); t; t = t->parent())
    if (t->gameObject().destroyRequested()) return true;
  return false;
}

// Compares sizes exactly and meshes by pointer, so an equal mesh held in another object counts as
// a different shape and leads to a rebuild.
bool sameShape(const Shape& a, const Shape& b) {
  return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius &&
         a.height == b.height && a.mesh == b.mesh && a.meshScale == b.meshScale;
}

std::string className(const Component& c) {
  const ClassInfo* info = c.classInfo();
  return info ? info->name : "component";
}

// Calls hook on every live component of the objects that receive the collider's contacts: its
// own object and, when its Rigidbody sits higher up, the Rigidbody's object.
template <class Hook>
void sendTo(Collider& receiver, Collider& other, const char* hookName, Hook hook) {
  // The receiver's own object comes first; the comparison with it keeps a Rigidbody on that same
  // object from getting the hook twice.
  std::vector<GameObject*> targets{&receiver.gameObject()};
  if (Rigidbody* rb = receiver.attachedRigidbody(); rb && &rb->gameObject() != targets[0])
    targets.push_back(&rb->gameObject());
  for (GameObject* target : targets) {
    // The hooks run over a copy of the pointers, as a hook may add components and so upset a walk
    // over the object's own list.
    std::vector<Component*> components;
    for (auto& c : target->components()) components.push_back(c.get());
    for (Component* c : components) {
      // Asked again before each hook, because the one before may have destroyed either side; that
      // ends the delivery for both targets, not just for this component.
      if (doomed(receiver) || doomed(other)) return;
      if (c->destroyRequested() || !c->gameObject().activeInHierarchy()) continue;
      try {
        hook(*c);
      } catch (const std::exception& e) {
        // A failing hook is logged and the next component still gets its call.
        Log::Write("error in " + className(*c) + "." + hookName + " on " + target->name() + ": " + e.what());
      }
    }
  }
}

// Describes the other side as its receiver sees it: object and transform are the Rigidbody's when
// there is one, while the collider stays the one that was touched.
Collision collisionWith(Collider& other) {
  Rigidbody* rb = other.attachedRigidbody();
  GameObject& object = rb ? rb->gameObject() : other.gameObject();
  return {&other, &object, &object.transform(), rb};
}

}  // namespace

PhysicsService::PhysicsService() { Transform::setWatcher(this); }

PhysicsService::~PhysicsService() {
  // Another service may have become the watcher since, and its registration must stay.
  if (Transform::watcher() == this) Transform::setWatcher(nullptr);
}

PhysicsService& PhysicsService::get() {
  if (auto* s = Engine::get().service<PhysicsService>()) return *s;
  static PhysicsService detached;  // only when the service was never registered
  return detached;
}

// The body starts out disabled, so creating one for an ignored pair brings nothing into the
// collisions; sync turns it on once the component is active.
BodyId PhysicsService::ensureBody(Collider& c) {
  if (c.body_ != kNoBody) return c.body_;
  BodyDesc d;
  d.shape = c.worldShape();
  d.position = c.worldCenter();
  d.rotation = c.worldRotation();
  d.layer = c.gameObject().layer();
  d.trigger = c.isTrigger;
  d.enabled = false;
  d.user = &c;
  c.body_ = world_.add(d);
  // Stamp and fields are noted as of now, so the next sync does not take the fresh body for one
  // that moved.
  c.syncedStamp_ = c.transform().worldStamp();
  c.syncedFields_ = c.fields();
  colliders_.push_back({Ref<Collider>(&c), &c, c.body_});
  // Paired with the unwatch in detach.
  c.transform().watch();
  return c.body_;
}

// Does nothing for a collider without a body: ensureBody will read the current state when it makes
// one.
void PhysicsService::markChanged(Collider& c) {
  if (c.queued_ || c.body_ == kNoBody) return;
  c.queued_ = true;
  changed_.emplace_back(&c);
}

void PhysicsService::changed(Transform& t) {
  t.gameObject().ForEachComponent<Collider>([this](Collider& c) { markChanged(c); });
}

// Calls a setter just where component and body differ, since changing the kind, the shape or the
// enabled state takes the body out of the world and puts it back.
void PhysicsService::sync(Collider& c) {
  if (c.body_ == kNoBody) return;
  unsigned long stamp = c.transform().worldStamp();
  Collider::Fields fields = c.fields();
  bool moved = stamp != c.syncedStamp_ || fields != c.syncedFields_;
  bool active = c.isActiveAndEnabled() && !doomed(c);
  // Points into the body's own record, so it shows each setter's effect at once.
  const BodyDesc* d = world_.body(c.body_);
  bool kinematic = movesAlone(c);
  if (d->kinematic != kinematic) world_.setKinematic(c.body_, kinematic);
  if (d->trigger != c.isTrigger) world_.setTrigger(c.body_, c.isTrigger);
  int layer = c.gameObject().layer();
  if (d->layer != layer) world_.setLayer(c.body_, layer);
  if (moved) {
    // The shape follows the size fields and the scales up the hierarchy, so it changes only with them.
    Shape shape = c.worldShape();
    if (!sameShape(shape, d->shape)) world_.setShape(c.body_, shape);
    world_.setPose(c.body_, c.worldCenter(), c.worldRotation());
  }
  // Comes after shape and pose, so that a body being enabled enters the world at its new place.
  if (d->enabled != active) world_.setEnabled(c.body_, active);
  c.syncedStamp_ = stamp;
  c.syncedFields_ = fields;
}

bool PhysicsService::movesAlone(Collider& c) { return movesAlone(c, Engine::get().structureVersion()); }

bool PhysicsService::movesAlone(Collider& c, unsigned long structure) {
  // The Rigidbody above changes only with the scene's structure (a reparenting, a component
  // added or gone) or its own enable, which forgets it.
  if (!c.rigidbodyKnown_ || structure != c.rigidbodyAt_) {
    c.rigidbody_ = c.GetComponentInParent<Rigidbody>();
    c.rigidbodyKnown_ = true;
    c.rigidbodyAt_ = structure;
    // Either reason is enough; sync makes such a body kinematic, which lets it meet static bodies.
    c.moving_ = c.movesByItself() || c.rigidbody_;
  }
  return c.moving_;
}

// Compares each collider's fields with those last synced, because an edit of them need not touch
// the transform and so may not have queued anything.
void PhysicsService::noteEdits() {
  for (size_t i = 0; i < colliders_.size();) {
    if (Collider* c = colliders_[i].collider.get()) {
      if (!c->queued_ && c->fields() != c->syncedFields_) markChanged(*c);
      // Moves on just past an entry that stays: erasing slides the next entry into slot i.
      ++i;
    } else {  // destroyed without its destruction hook (never activated)
      // The collider is gone, so the body is found by the id kept in the entry.
      world_.remove(colliders_[i].body);
      colliders_.erase(colliders_.begin() + long(i));
    }
  }
}

void PhysicsService::syncAll(bool sizes) {
  if (sizes) noteEdits();
  // Syncing runs no game code, so nothing joins the list while it is worked through.
  for (Ref<Collider>& queued : changed_)
    if (Collider* c = queued.get()) {
      c->queued_ = false;
      sync(*c);
    }
  // Bodies that the last step left waiting were in the same queue, so none wait any longer.
  changed_.clear();
  waiting_ = false;
}

namespace {

// How far from every moving body a static body that moved may stay where the world last put it
// through a physics step: farther than a character's moves until the next step can reach (a
// move, its step up and down and its gathering room, a push out), with room to spare. A mover
// that has gone half of it by a move brings everything in step first (readyForMove).
constexpr float kWaitMargin = 6.0f;

// Radius about the centre that holds the shape however it is turned: a box with half extents (1,
// 2, 2) gives 3, a capsule of radius 0.5 and height 2 gives 1.
float boundingRadius(const Shape& s) {
  switch (s.kind) {
    case Shape::Kind::Box: return glm::length(s.halfExtents);
    case Shape::Kind::Sphere: return s.radius;
    case Shape::Kind::Capsule: return std::max(s.radius, s.height * 0.5f);
    case Shape::Kind::Mesh: break;
  }
  // A mesh gets no bound here, and apartFromMoving refuses a radius that is not finite.
  return std::numeric_limits<float>::infinity();
}

}  // namespace

// A body may stay at its old place for now if nothing but its placement differs; a pending change
// of flags, layer, fields or activity has to reach the world in this step.
bool PhysicsService::canWait(Collider& c) {
  const BodyDesc* d = world_.body(c.body_);
  if (!d || !d->enabled || d->kinematic || d->trigger != c.isTrigger || d->layer != c.gameObject().layer())
    return false;
  if (c.fields() != c.syncedFields_ || !c.isActiveAndEnabled() || doomed(c)) return false;
  // The scales up the hierarchy can change the shape while the fields stay equal, so it is worked
  // out afresh.
  Shape shape = c.worldShape();
  if (!sameShape(shape, d->shape)) return false;
  return world_.apartFromMoving(c.body_, c.worldCenter(), boundingRadius(shape));
}

void PhysicsService::syncForStep() {
  noteEdits();
  // The moving bodies first: whether another may wait depends on where they are now.
  unsigned long structure = Engine::get().structureVersion();
  for (Ref<Collider>& queued : changed_)
    if (Collider* c = queued.get(); c && movesAlone(*c, structure)) {
      c->queued_ = false;
      sync(*c);
    }
  // Taken after the moving bodies are placed and before the first canWait, which measures against
  // these places.
  world_.noteMovingPlaces(kWaitMargin);
  waiting_ = false;
  size_t kept = 0;
  // Closes up the queue in place: with A moving, B and D waiting and C synced, B goes to slot 0, D
  // to slot 1, and the queue is cut to two.
  for (Ref<Collider>& queued : changed_) {
    Collider* c = queued.get();
    // A cleared flag marks a collider that the first pass has already synced.
    if (!c || !c->queued_) continue;
    if (canWait(*c)) {
      if (&changed_[kept] != &queued) changed_[kept] = std::move(queued);
      // A waiting collider keeps queued_ set, so another change does not queue it a second time.
      ++kept;
      waiting_ = true;
    } else {
      c->queued_ = false;
      sync(*c);
    }
  }
  changed_.resize(kept);
}

// Half the margin is 3: a mover 2.5 from its noted place that asks for 0.6 more brings everything
// in step. One that was not noted counts as infinitely far and does so too.
void PhysicsService::readyForMove(Collider& mover, float length) {
  if (waiting_ && world_.movedSinceNoted(mover.bodyId()) + length > kWaitMargin * 0.5f) syncAll(false);
}

void PhysicsService::detach(Collider& c) {
  if (c.body_ == kNoBody) return;
  world_.remove(c.body_);
  c.body_ = kNoBody;
  c.transform().unwatch();
  if (c.queued_) {
    changed_.erase(std::remove(changed_.begin(), changed_.end(), Ref<Collider>(&c)), changed_.end());
    c.queued_ = false;
  }
  // Matched by raw address, which works whether or not the Ref still finds the collider.
  colliders_.erase(std::remove_if(colliders_.begin(), colliders_.end(),
                                  [&](const Entry& e) { return e.raw == &c; }),
                   colliders_.end());
}

void PhysicsService::rigidbodiesChanged() {
  for (Entry& e : colliders_)
    if (Collider* c = e.collider.get()) {
      // Forgetting the lookup is not enough: the kinematic flag reaches the body through sync,
      // hence the queueing.
      c->rigidbodyKnown_ = false;
      markChanged(*c);
    }
}

void PhysicsService::rigidbodyChanged(Rigidbody& rigidbody) {
  for (Collider* c : rigidbody.GetComponentsInChildren<Collider>(true)) {
    c->rigidbodyKnown_ = false;
    markChanged(*c);
  }
}

void PhysicsService::objectDestroyed(GameObject& object) {
  // Also the colliders that never woke (a body made for an ignore-collision pair): no
  // destruction hook of theirs would let the world go of them.
  for (Collider* c : object.GetComponents<Collider>()) detach(*c);
}

// The reporting flags must be set before the step, which skips pairs nobody hears. The step's
// length is not used, as the world finds contacts and integrates no motion.
void PhysicsService::fixedStep(float) {
  syncForStep();
  listen();
  world_.step();
  deliver();
}

void PhysicsService::listen() {
  unsigned long version = Engine::get().structureVersion();
  if (version == listenedAt_) return;
  listenedAt_ = version;
  for (Entry& e : colliders_)
    if (Collider* c = e.collider.get()) {
      movesAlone(*c);  // looks its Rigidbody up again
      Rigidbody* rb = c->rigidbody_.get();
      // A hook may sit on the collider's object or on its Rigidbody's, the same two objects that
      // sendTo serves.
      bool heard = c->gameObject().hearsContacts() || (rb && rb->gameObject().hearsContacts());
      world_.setReportsContacts(e.body, heard);
    }
}

void PhysicsService::deliver() {
  ContactEvents ev = world_.events();  // handlers may query the world
  auto each = [](const std::vector<ContactPair>& pairs, auto&& call) {
    for (const ContactPair& p : pairs) {
      Collider* a = colliderOf(p.userA);
      Collider* b = colliderOf(p.userB);
      // Handlers of an earlier pair may have destroyed one of these two, so each pair is checked
      // as its turn comes.
      if (!a || !b || doomed(*a) || doomed(*b)) continue;
      call(*a, *b);
      call(*b, *a);
    }
  };
  // Ends go out before begins, so a component that swaps one contact for another hears the exit
  // first.
  each(ev.triggerEnded, [](Collider& self, Collider& other) {
    sendTo(self, other, "OnTriggerExit", [&](Component& c) { c.OnTriggerExit(other); });
  });
  each(ev.collisionEnded, [](Collider& self, Collider& other) {
    Collision hit = collisionWith(other);
    sendTo(self, other, "OnCollisionExit", [&](Component& c) { c.OnCollisionExit(hit); });
  });
  each(ev.triggerBegan, [](Collider& self, Collider& other) {
    sendTo(self, other, "OnTriggerEnter", [&](Component& c) { c.OnTriggerEnter(other); });
  });
  each(ev.collisionBegan, [](Collider& self, Collider& other) {
    Collision hit = collisionWith(other);
    sendTo(self, other, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(hit); });
  });
}

// --- the query facade ----------------------------------------------------------------------

bool Physics::queriesHitTriggers = true;

namespace {

// UseGlobal reads queriesHitTriggers at the time of the query.
QueryFilter filterFor(unsigned mask, QueryTriggerInteraction q) {
  bool triggers = q == QueryTriggerInteraction::Collide ||
                  (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
  return {mask, triggers ? Triggers::Include : Triggers::Ignore};
}

PhysicsWorld& syncedWorld() {
  PhysicsService& s = PhysicsService::get();
  // Field edits are not searched for here; they show once a step notices them or something else
  // queues the collider.
  s.syncAll(false);
  return s.world();
}

RaycastHit toRaycastHit(const Hit& h) {
  RaycastHit out{h.point, h.normal, h.distance, PhysicsService::colliderOf(h.user), nullptr, nullptr};
  if (out.collider) {
    out.rigidbody = out.collider->attachedRigidbody();
    // Names the Rigidbody's transform when there is one, otherwise the collider's; with no
    // collider both pointers stay null.
    out.transform = out.rigidbody ? &out.rigidbody->transform() : &out.collider->transform();
  }
  return out;
}

std::vector<RaycastHit> toRaycastHits(const std::vector<Hit>& hits) {
  std::vector<RaycastHit> out;
  out.reserve(hits.size());
  for (const Hit& h : hits) out.push_back(toRaycastHit(h));
  return out;
}

// A miss leaves the caller's hit untouched, and a null hit asks just for the yes or no.
bool report(const std::optional<Hit>& h, RaycastHit* hit) {
  if (h && hit) *hit = toRaycastHit(*h);
  return h.has_value();
}

}  // namespace

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                      unsigned layerMask, QTI triggers) {
  return report(syncedWorld().raycast(origin, direction, maxDistance, filterFor(layerMask, triggers)), hit);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            unsigned layerMask, QTI triggers) {
  return toRaycastHits(syncedWorld().raycastAll(origin, direction, maxDistance, filterFor(layerMask, triggers)));
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                         float maxDistance, unsigned layerMask, QTI triggers) {
  return report(syncedWorld().sphereCast(origin, radius, direction, maxDistance, filterFor(layerMask, triggers)),
                hit);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                               float maxDistance, unsigned layerMask, QTI triggers) {
  return toRaycastHits(
      syncedWorld().sphereCastAll(origin, radius, direction, maxDistance, filterFor(layerMask, triggers)));
}

bool Physics::Linecast(const Vec3& start, const Vec3& end, RaycastHit* hit, unsigned layerMask, QTI triggers) {
  return report(syncedWorld().linecast(start, end, filterFor(layerMask, triggers)), hit);
}

bool Physics::CheckCapsule(const Vec3& start, const Vec3& end, float radius, unsigned layerMask, QTI triggers) {
  return syncedWorld().checkCapsule(start, end, radius, filterFor(layerMask, triggers));
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, unsigned layerMask,
                                              QTI triggers) {
  PhysicsWorld& w = syncedWorld();
  std::vector<Collider*> out;
  // The ids come sorted, so the colliders follow the order of their bodies' ids.
  for (BodyId id : w.overlapSphere(center, radius, filterFor(layerMask, triggers)))
    if (Collider* c = PhysicsService::colliderOf(w.body(id)->user)) out.push_back(c);
  return out;
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b || a == b) return;
  PhysicsService& s = PhysicsService::get();
  // Colliders that have no body yet get one, so the pair can be remembered before either takes
  // part in collisions.
  s.world().ignorePair(s.ensureBody(*a), s.ensureBody(*b), ignore);
}

// Without a body a collider cannot be in an ignored pair, and asking does not create one.
bool Physics::GetIgnoreCollision(Collider* a, Collider* b) {
  if (!a || !b || a->bodyId() == kNoBody || b->bodyId() == kNoBody) return false;
  return PhysicsService::get().world().isIgnored(a->bodyId(), b->bodyId());
}

}  // namespace sh
