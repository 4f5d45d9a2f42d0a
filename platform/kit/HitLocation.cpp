/*
 * Resolves a hit object to the owner set on its HitLocation, or to itself when there is none.
 */
#include "platform/kit/HitLocation.h"

#include "platform/engine/Reflection.h"

namespace sh {

GameObject& HitLocation::OwnerOf(GameObject& hit) {
  if (const HitLocation* h = hit.GetComponent<HitLocation>(); h && h->owner) return *h->owner;
  return hit;
}

SH_REFLECT(HitLocation) { cls.field("damageMultiplier", &HitLocation::damageMultiplier); }

}  // namespace sh
