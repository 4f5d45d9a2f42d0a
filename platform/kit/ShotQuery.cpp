#include "platform/kit/ShotQuery.h"

#include "platform/engine/Layers.h"

namespace sh {

unsigned ShotLayerMask() {
  unsigned skip = (1u << layer::IgnoreRaycast) | (1u << layer::Player) | (1u << layer::Radar) |
                  (1u << layer::Invisible) | (1u << layer::UI);
  return LayerMask::kAll & ~skip;
}

std::optional<ShotHit> CastShot(const Vec3& origin, const Vec3& direction, float range) {
  (void)origin;
  (void)direction;
  (void)range;
  return std::nullopt;
}

void StopTakingShots(GameObject& object) {
  object.setLayer(layer::IgnoreRaycast);
  for (Transform* c : object.transform().children()) StopTakingShots(c->gameObject());
}

}  // namespace sh
