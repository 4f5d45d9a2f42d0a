#pragma once
// The current weapon's rounds on the HUD: its name, "loaded / carried", a bar while it reloads,
// and a line that says why the trigger only clicks (reloading, nothing left to load).
#include <string>

#include "platform/engine/ui/Controls.h"

namespace sh {

class Weapon;

class AmmoCounter : public Component {
 public:
  Ref<Text> weaponText;  // the weapon's name
  Ref<Text> countText;   // "12 / 48"
  Ref<Text> statusText;  // what holds the weapon up, if anything
  Ref<Slider> reloadBar; // fills while a reload runs, shown only then
  float noticeSeconds = 1.5f;  // how long "No rounds left" stays after a reload with none

  void Update() override;

  // The player's current weapon (nullptr without a player or weapon).
  static Weapon* Current();
  // "AssaultRifle" as a player reads it: "Assault rifle".
  static std::string DisplayName(const std::string& weaponName);
};

}  // namespace sh
