#pragma once
// The kit's one query into the collision world: what a ray from the view hits first, skipping the
// player's own body and objects that no longer take shots.
#include <optional>

#include "platform/engine/Engine.h"

namespace sh {

struct ShotHit {
  GameObject* object = nullptr;  // the object of the collider that was hit
  Vec3 point{0};
  float distance = 0.0f;
};

// Layers a shot or the aim ray passes through: the player's own capsule, markers, the dead.
unsigned ShotLayerMask();
std::optional<ShotHit> CastShot(const Vec3& origin, const Vec3& direction, float range);
// A dead body: the object and its children no longer stop shots or the aim ray; children on
// layers shots pass through anyway (markers, the player's) keep their layer.
void StopTakingShots(GameObject& object);

}  // namespace sh
