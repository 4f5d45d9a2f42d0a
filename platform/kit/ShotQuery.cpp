#include "platform/kit/ShotQuery.h"

#include "platform/engine/Layers.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace sh {

unsigned ShotLayerMask() {
  unsigned skip = (1u << layer::IgnoreRaycast) | (1u << layer::Player) | (1u << layer::Radar) |
                  (1u << layer::Invisible) | (1u << layer::UI);
  return LayerMask::kAll & ~skip;
}

std::optional<ShotHit> CastShot(const Vec3& origin, const Vec3& direction, float range) {
  if (!isFinite(origin) || !isFinite(direction) || !(range > 0.0f)) return std::nullopt;
  RaycastHit hit;
  if (!Physics::Raycast(origin, direction, &hit, range, ShotLayerMask(), QueryTriggerInteraction::Ignore) ||
      !hit.collider)
    return std::nullopt;
  return ShotHit{&hit.collider->gameObject(), hit.point, hit.distance};
}

void StopTakingShots(GameObject& object) {
  // Only what a shot could meet moves: a child on a layer shots already pass through keeps it,
  // so a radar marker riding on the body stays out of the main view.
  if ((ShotLayerMask() >> object.layer()) & 1u) object.setLayer(layer::IgnoreRaycast);
  for (Collider* c : object.GetComponents<Collider>()) c->setEnabled(false);
  for (Transform* c : object.transform().children()) StopTakingShots(c->gameObject());
}

}  // namespace sh
