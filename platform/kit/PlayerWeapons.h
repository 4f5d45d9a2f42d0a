#pragma once
// The kit's weapons component on the weapon root: the weapons are its children that carry a
// Weapon and are active; it fires and reloads the current one from the view and runs off-hand
// throws. Switching away from a weapon stops its reload.
#include <vector>

#include "platform/engine/Engine.h"

namespace sh {

class Weapon;
class PlayerCharacter;

class PlayerWeapons : public Component {
 public:
  int currentWeapon = 0;         // index among the active weapons
  float throwDuration = 0.8f;    // length of an off-hand throw
  float offhandThrowEnd = -1.0f; // game time the running off-hand throw ends
  bool viewWeaponHidden = false; // the current weapon is not drawn in the view (behind a scope's picture)

  Ref<PlayerCharacter> player;

  void Update() override;

  // The active weapons in child order, and the current one (nullptr when none is active).
  std::vector<Weapon*> activeWeapons() const;
  Weapon* CurrentWeapon() const;
  void SelectWeapon(int index);
  void NextWeapon();
  // Fires the current weapon from the player's view (pressing the trigger once).
  bool FireCurrent();
  // Starts the current weapon's reload (see Weapon::StartReload).
  bool ReloadCurrent();
  void ThrowOffhand();
  bool offhandThrowActive() const;

 private:
  // The active weapons, looked for again only after the scene's structure changed.
  const std::vector<Weapon*>& active() const;
  KeptWhileUnchanged<std::vector<Weapon*>> active_;
};

}  // namespace sh
