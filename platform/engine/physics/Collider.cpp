/*
 * Turns collider components into the shapes, centres and rotations the collision world works with,
 * and reports their life cycle to PhysicsService. Enabling ensures a body and syncs it, disabling
 * switches the body off, and destroying detaches it. Each concrete collider derives its world
 * shape from its own size fields and the object's scale, while fields() gives a cheap snapshot for
 * noticing edits to them.
 */
#include "platform/engine/physics/Collider.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/physics/PhysicsService.h"

namespace sh {

namespace {

// A mirrored object has negative scale; taking magnitudes keeps that sign out of the extents and
// radii.
Vec3 absScale(const Transform& t) { return glm::abs(t.lossyScale()); }

// A point of the object's space in the world: each level's scale, turn and offset in turn, as
// Transform::TransformPoint does by its matrices, without building them (the collision world
// asks it of every moving collider at every step).
Vec3 worldPoint(const Transform& t, Vec3 p) {
  // Walks from the object up to its root, so p is always in the space of the level being applied.
  // Unrotated example: centre x 0.5 on a child at x 1 gives 1.5; a parent at x 10 with scale 2
  // then gives 13.
  for (const Transform* at = &t; at; at = at->parent())
    p = at->localPosition() + at->localRotation() * (at->localScale() * p);
  return p;
}

}  // namespace

TriggerFlag& TriggerFlag::operator=(bool on) {
  // Rewriting the same value returns early, so it marks nothing as changed.
  if (on_ == on) return *this;
  on_ = on;
  if (owner_->body_ != kNoBody) PhysicsService::get().markChanged(*owner_);
  return *this;
}

Rigidbody* Collider::attachedRigidbody() const {
  // The known flag is separate from the pointer because a cached null is a valid answer: no
  // Rigidbody above.
  return rigidbodyKnown_ ? rigidbody_.get() : GetComponentInParent<Rigidbody>();
}

Vec3 Collider::worldCenter() const { return transform().position(); }

Collider::Fields Collider::fields() const {
  Shape s = worldShape();
  Vec3 c = worldCenter();
  return {{c.x, c.y, c.z, s.halfExtents.x, s.halfExtents.y, s.halfExtents.z, s.radius, s.height}, s.mesh.get()};
}
Quat Collider::worldRotation() const { return transform().rotation(); }

void Collider::OnEnable() {
  PhysicsService& physics = PhysicsService::get();
  physics.ensureBody(*this);
  physics.sync(*this);
}

void Collider::OnDisable() {
  // The body keeps its id while disabled; a collider without a body has nothing to switch off.
  if (body_ != kNoBody) PhysicsService::get().world().setEnabled(body_, false);
}

void Collider::OnDestroy() { PhysicsService::get().detach(*this); }

Shape BoxCollider::worldShape() const { return Shape::box(size * 0.5f * absScale(transform())); }
Vec3 BoxCollider::worldCenter() const { return worldPoint(transform(), center); }
Collider::Fields BoxCollider::fields() const {
  return {{center.x, center.y, center.z, size.x, size.y, size.z}, nullptr};
}

Shape SphereCollider::worldShape() const {
  Vec3 s = absScale(transform());
  // A sphere cannot stretch unevenly, so the largest scale wins: radius 0.5 at scale (1, 2, 3)
  // becomes 1.5.
  return Shape::sphere(radius * std::max({s.x, s.y, s.z}));
}
Vec3 SphereCollider::worldCenter() const { return worldPoint(transform(), center); }
Collider::Fields SphereCollider::fields() const { return {{center.x, center.y, center.z, radius}, nullptr}; }

Shape CapsuleCollider::worldShape() const {
  Vec3 s = absScale(transform());
  int axis = std::clamp(direction, 0, 2);
  // The radius follows the larger scale across the axis, the height the scale along it. With
  // direction 1, radius 0.5, height 2 and scale (1, 2, 3), the result is radius 1.5 and height 4.
  float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
  return Shape::capsule(radius * across, height * s[axis]);
}
Vec3 CapsuleCollider::worldCenter() const { return worldPoint(transform(), center); }
Collider::Fields CapsuleCollider::fields() const {
  return {{center.x, center.y, center.z, radius, height, float(direction)}, nullptr};
}
Quat CapsuleCollider::worldRotation() const {
  // The world's capsules run along local y; turn y onto the chosen axis.
  static const Quat toX = angleAxis(-90, vec::forward), toZ = angleAxis(90, vec::right);
  int axis = std::clamp(direction, 0, 2);
  Quat r = transform().rotation();
  // The axis turn stands on the right so that it applies before the object's own rotation.
  return axis == 0 ? r * toX : axis == 2 ? r * toZ : r;
}

Shape MeshCollider::worldShape() const { return Shape::triangles(sharedMesh, absScale(transform())); }
// Compares the mesh by address, so only assigning a different mesh shows up as an edit.
Collider::Fields MeshCollider::fields() const { return {{}, sharedMesh.get()}; }

void Rigidbody::OnEnable() { PhysicsService::get().rigidbodyChanged(*this); }
void Rigidbody::OnDisable() { PhysicsService::get().rigidbodyChanged(*this); }

SH_REFLECT(Collider) {
  cls.field("isTrigger", &Collider::isTrigger);
  cls.field("navigationStatic", &Collider::navigationStatic);
}
SH_REFLECT(BoxCollider) {
  cls.base<Collider>();
  cls.field("center", &BoxCollider::center);
  cls.field("size", &BoxCollider::size);
}
SH_REFLECT(SphereCollider) {
  cls.base<Collider>();
  cls.field("center", &SphereCollider::center);
  cls.field("radius", &SphereCollider::radius);
}
SH_REFLECT(CapsuleCollider) {
  cls.base<Collider>();
  cls.field("center", &CapsuleCollider::center);
  cls.field("radius", &CapsuleCollider::radius);
  cls.field("height", &CapsuleCollider::height);
  cls.field("direction", &CapsuleCollider::direction);
}
SH_REFLECT(MeshCollider) { cls.base<Collider>(); }
SH_REFLECT(Rigidbody) {
  cls.field("isKinematic", &Rigidbody::isKinematic);
  cls.field("useGravity", &Rigidbody::useGravity);
}

}  // namespace sh
