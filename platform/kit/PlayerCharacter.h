#pragma once
// The shooter kit's player character: hit points, damage and death, pause and resume, the use
// input and the aim. The game adds steps at the extension points in `hooks`.
#include <functional>

#include "platform/engine/Engine.h"

namespace sh {

class PlayerCharacter : public Component {
 public:
  // The single player of the scene (the last one created).
  static Ref<PlayerCharacter> instance;

  // Extension points, installed once from platform/hooks.
  struct Hooks {
    // Per-frame step, when the pause input is set and the kit's own menu is not displayed.
    std::function<void(PlayerCharacter&)> pauseInput;
    // The resume operation.
    std::function<void(PlayerCharacter&)> resume;
    // At the end of the death routine, after the kit's own death steps.
    std::function<void(PlayerCharacter&)> death;
    // Per-frame step: use input held with the pick-up button state set, while aiming at `aimed`.
    std::function<void(PlayerCharacter&, GameObject& aimed)> useOnAimed;
  };
  static Hooks hooks;

  float hitPoints = 100.0f;
  float maximumHitPoints = 100.0f;
  bool dead = false;
  bool pauseInput = false;      // true in the frame the pause control is pressed
  bool menuDisplayed = false;   // the kit's own menu is on screen
  bool paused = false;
  float savedTimeScale = 1.0f;  // time scale to return to after a pause
  bool useInput = false;        // use control held
  bool pickUpButtonState = true;  // armed again when the use control is released
  bool sitsAtSceneRoot = true;    // the player object normally has no parent
  Ref<GameObject> weaponObj;      // the weapon root object

  void Awake() override;
  void Update() override;

  // Damage from an attacker (nullptr: none); the death routine runs when hit points fall below 1.
  void ApplyDamage(float damage, Transform* attacker = nullptr, bool melee = false);
  // The kit's resume operation (for a resume control).
  void Resume();
  // The object the player looks at along the view ray (nullptr if none within `range`).
  GameObject* AimedObject(float range = 500.0f) const;

 protected:
  Routine Die();
};

}  // namespace sh
