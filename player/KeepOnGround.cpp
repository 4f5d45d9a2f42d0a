/*
 * Each late update casts a ray down through the object's position and changes only its height;
 * with no ground in range it stays put.
 */
#include "player/KeepOnGround.h"

#include "platform/engine/Layers.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/physics/Physics.h"

namespace sh {

void KeepOnGround::LateUpdate() {
  Vec3 p = transform().position();
  RaycastHit hit;
  // With reach 3 and a height of 10, the ray runs from 13 down to 7.
  if (Physics::Raycast(p + vec::up * reach, -vec::up, &hit, reach * 2.0f, 1u << layer::Ground, QueryTriggerInteraction::Ignore))
    transform().setPosition(Vec3(p.x, hit.point.y, p.z));
}

SH_REFLECT(KeepOnGround) {
  cls.field("reach", &KeepOnGround::reach);
}

}  // namespace sh
