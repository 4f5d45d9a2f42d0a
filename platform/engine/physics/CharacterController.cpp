/*
 * Turns a requested motion into a capsule move in the physics world, then writes the resulting
 * position to the transform and keeps the flags and velocity for the getters.
 */
#include "platform/engine/physics/CharacterController.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/PhysicsService.h"

namespace sh {

unsigned CharacterController::Move(const Vec3& motion) {
  // The getters keep the previous move's values here.
  if (!isActiveAndEnabled()) return CollisionFlagsNone;
  PhysicsService& physics = PhysicsService::get();
  physics.ensureBody(*this);
  physics.sync(*this);
  physics.readyForMove(*this, glm::length(motion));
  Vec3 before = transform().position();
  // The world moves the capsule's centre, not the object's origin: with an offset of (0, 1, 0), a
  // centre ending at y 3 puts the object at y 2.
  Vec3 offset = worldCenter() - before;
  CharacterMove m =
      physics.world().moveCharacter(bodyId(), motion, CharacterSettings{stepOffset, slopeLimit, collisionMask});
  transform().setPosition(m.position - offset);
  physics.sync(*this);
  grounded_ = m.grounded;
  flags_ = (m.collidedSides ? CollisionFlagsSides : 0u) | (m.collidedAbove ? CollisionFlagsAbove : 0u) |
           (m.collidedBelow ? CollisionFlagsBelow : 0u);
  float dt = Time::deltaTime();
  // Measured from the distance really covered, so a blocked move reads slower than asked.
  velocity_ = dt > 0 ? (transform().position() - before) / dt : Vec3(0);
  return flags_;
}

Shape CharacterController::worldShape() const {
  Vec3 s = glm::abs(transform().lossyScale());
  // Scale (1, 2, 3) turns the defaults into radius 1.5 and height 4.
  return Shape::capsule(radius * std::max(s.x, s.z), height * s.y);
}

Vec3 CharacterController::worldCenter() const { return transform().TransformPoint(center); }

SH_REFLECT(CharacterController) {
  cls.base<Collider>();
  cls.field("height", &CharacterController::height);
  cls.field("radius", &CharacterController::radius);
  cls.field("center", &CharacterController::center);
  cls.field("stepOffset", &CharacterController::stepOffset);
  cls.field("slopeLimit", &CharacterController::slopeLimit);
}

}  // namespace sh
