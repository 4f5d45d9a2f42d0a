#pragma once
// One of the player's weapons (a child of the weapon root): hit-scan fire from the view, with
// damage, fire rate, range, recoil and whether its shots can be heard.
#include <optional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/kit/ShotQuery.h"

namespace sh {

class Weapon : public Component {
 public:
  std::string weaponName = "Rifle";
  float damage = 35.0f;
  float fireRate = 0.25f;       // seconds between shots
  float range = 300.0f;
  bool automatic = false;       // fires while the trigger is held
  bool silent = false;          // shots are not heard by NPCs or animals
  float hearingRange = 60.0f;   // how far a shot is heard
  float recoilVertical = 1.5f;  // degrees
  float recoilHorizontal = 0.3f;
  float lastShotStart = -10.0f; // game time the last shot started
  int shotsFired = 0;

  // Fires along the ray when the fire rate allows (returns whether it fired); `hit` receives
  // what the shot hit, if anything.
  bool Fire(const Vec3& origin, const Vec3& direction, std::optional<ShotHit>* hit = nullptr);
  bool ready() const;
};

// Applies a shot's damage to whatever the hit belongs to: an animal, an NPC character or the
// player. Body parts pass the hit to their owner with their damage factor.
void DealShotDamage(GameObject& hitObject, float damage, Transform* attacker);

}  // namespace sh
