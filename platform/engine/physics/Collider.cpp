#include "platform/engine/physics/Collider.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/physics/PhysicsService.h"

namespace sh {

namespace {

Vec3 absScale(const Transform& t) { return glm::abs(t.lossyScale()); }

}  // namespace

TriggerFlag& TriggerFlag::operator=(bool on) {
  if (on_ == on) return *this;
  on_ = on;
  if (owner_->body_ != kNoBody) PhysicsService::get().markChanged(*owner_);
  return *this;
}

Rigidbody* Collider::attachedRigidbody() const {
  return rigidbodyKnown_ ? rigidbody_.get() : GetComponentInParent<Rigidbody>();
}

Vec3 Collider::worldCenter() const { return transform().position(); }
Quat Collider::worldRotation() const { return transform().rotation(); }

void Collider::OnEnable() {
  PhysicsService& physics = PhysicsService::get();
  physics.ensureBody(*this);
  physics.sync(*this);
}

void Collider::OnDisable() {
  if (body_ != kNoBody) PhysicsService::get().world().setEnabled(body_, false);
}

void Collider::OnDestroy() { PhysicsService::get().detach(*this); }

Shape BoxCollider::worldShape() const { return Shape::box(size * 0.5f * absScale(transform())); }
Vec3 BoxCollider::worldCenter() const { return transform().TransformPoint(center); }

Shape SphereCollider::worldShape() const {
  Vec3 s = absScale(transform());
  return Shape::sphere(radius * std::max({s.x, s.y, s.z}));
}
Vec3 SphereCollider::worldCenter() const { return transform().TransformPoint(center); }

Shape CapsuleCollider::worldShape() const {
  Vec3 s = absScale(transform());
  int axis = std::clamp(direction, 0, 2);
  float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
  return Shape::capsule(radius * across, height * s[axis]);
}
Vec3 CapsuleCollider::worldCenter() const { return transform().TransformPoint(center); }
Quat CapsuleCollider::worldRotation() const {
  // The world's capsules run along local y; turn y onto the chosen axis.
  static const Quat toX = angleAxis(-90, vec::forward), toZ = angleAxis(90, vec::right);
  int axis = std::clamp(direction, 0, 2);
  Quat r = transform().rotation();
  return axis == 0 ? r * toX : axis == 2 ? r * toZ : r;
}

Shape MeshCollider::worldShape() const { return Shape::triangles(sharedMesh, absScale(transform())); }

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
