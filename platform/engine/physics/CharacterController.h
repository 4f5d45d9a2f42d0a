#pragma once
// The player's capsule: an upright capsule moved only by Move, with collide-and-slide against
// non-trigger colliders, stepping up ledges up to stepOffset, and ground and side flags.
#include "platform/engine/physics/Collider.h"

namespace sh {

enum CollisionFlags : unsigned {
  CollisionFlagsNone = 0,
  CollisionFlagsSides = 1,
  CollisionFlagsAbove = 2,
  CollisionFlagsBelow = 4,
};

class CharacterController : public Collider {
 public:
  float height = 2.0f;
  float radius = 0.5f;
  Vec3 center{0};
  float stepOffset = 0.3f;
  float slopeLimit = 45.0f;
  unsigned collisionMask = 0xFFFFFFFFu;  // layers whose colliders block the capsule

  // Moves by motion (world units) and returns where the capsule touched things.
  unsigned Move(const Vec3& motion);
  bool isGrounded() const { return grounded_; }
  unsigned collisionFlags() const { return flags_; }
  // Displacement of the last Move over the frame's duration.
  Vec3 velocity() const { return velocity_; }

  Shape worldShape() const override;
  Vec3 worldCenter() const override;
  Quat worldRotation() const override { return kIdentity; }
  bool movesByItself() const override { return true; }

 private:
  bool grounded_ = false;
  unsigned flags_ = CollisionFlagsNone;
  Vec3 velocity_{0};
};

}  // namespace sh
