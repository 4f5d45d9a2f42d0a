#include "platform/kit/WaterZone.h"

#include <cmath>

#include "platform/engine/Reflection.h"
#include "platform/engine/physics/Collider.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/ViewLink.h"

namespace sh {

float WaterZone::surface() const {
  const BoxCollider* box = GetComponent<BoxCollider>();
  if (!box) return transform().position().y;
  return box->worldCenter().y + box->worldShape().halfExtents.y;
}

bool WaterZone::contains(const Vec3& p) const {
  const BoxCollider* box = GetComponent<BoxCollider>();
  if (!box) return false;
  Vec3 c = box->worldCenter(), h = box->worldShape().halfExtents;
  return std::abs(p.x - c.x) <= h.x && std::abs(p.z - c.z) <= h.z && p.y < c.y + h.y;
}

void WaterZone::LateUpdate() {
  PlayerCharacter* player = PlayerCharacter::instance.get();
  bool inside = player && contains(player->transform().position());
  // Only the zone the player is in, or has just left, writes: zones side by side do not undo
  // each other.
  if (inside || inside_) ViewLink::SetCameraBool("viewUnderwater", inside);
  inside_ = inside;
}

void WaterZone::OnDisable() {
  if (inside_) ViewLink::SetCameraBool("viewUnderwater", false);
  inside_ = false;
}

SH_REFLECT(WaterZone) {}

}  // namespace sh
