#pragma once
// On a body part's collider: points the hit at the character it belongs to, with a damage factor
// (a head takes more than a leg).
#include "platform/engine/Engine.h"

namespace sh {

class HitLocation : public Component {
 public:
  Ref<GameObject> owner;
  float damageMultiplier = 1.0f;

  // The character an object belongs to: the owner named by its hit location, or the object.
  static GameObject& OwnerOf(GameObject& hit);
};

}  // namespace sh
