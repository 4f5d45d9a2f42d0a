#pragma once
// A weapon pickup lying in a level: when the player touches it, it makes the weapons up to its
// number available (the stored unlock level is replaced by weaponNumber - 1, not raised), has
// the game manager re-apply the weapons, plays its sound, shows its panel and is removed a
// second later. Every touch within that second does all of it again.
#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioClip.h"

namespace sh {

class Collider;

class weapon_collector : public Component {
 public:
  int weaponNumber = 2;  // the weapon this pickup grants, 2 to 5
  AudioClipRef pickGun;  // played once on the object's emitter at each touch
  Ref<GameObject> ShowGunPickPanel;

  void OnTriggerEnter(Collider& other) override;
  void OnCollisionEnter(const Collision& collision) override;

  // Stores the unlock level for weapons 2 to 5 and asks the game manager to apply it; any other
  // number changes nothing.
  void UnLockWeapon();

 private:
  void touchedBy(const GameObject& other);
  bool missingManagerLogged_ = false;
};

}  // namespace sh
