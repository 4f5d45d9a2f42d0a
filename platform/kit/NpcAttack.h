#pragma once
// The kit's NPC attack component: fires the NPC's weapon, a hit-scan shot from the muzzle toward
// the agent's last known aim point, through the collision world, with a sound and damage to the
// player or to whatever character or animal it hits.
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/kit/ShotQuery.h"

namespace sh {

class AudioSource;
class NpcFigure;

class NpcAttack : public Component {
 public:
  float damage = 8.0f;
  float range = 120.0f;
  float inaccuracy = 1.5f;     // degrees of random spread around the aim
  Ref<Transform> muzzle;       // where shots leave from (the NPC's eye point when unset)
  Ref<AudioSource> fireFx;     // the shot's sound (none when unset)
  Ref<GameObject> muzzleFlash; // shown for `flashTime` after each shot
  Ref<NpcFigure> figure;       // what holds the weapon: it places the muzzle before a shot reads it
  float flashTime = 0.06f;
  int shotsFired = 0;
  float lastFireTime = -10.0f;

  void Update() override;

  // Fires once from `shotOrigin()` at the agent's `lastVisibleTargetPosition`; returns what the
  // shot hit.
  std::optional<ShotHit> Fire();
  // Where a shot leaves from now: the muzzle as the figure holds it (the NPC's eye point, or its
  // position, without one).
  Vec3 shotOrigin();
  // Fires once from `origin` toward `aim` (tools and tests).
  std::optional<ShotHit> FireAt(const Vec3& origin, const Vec3& aim);
};

}  // namespace sh
