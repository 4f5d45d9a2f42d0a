#pragma once
// The shooter kit's player character: hit points, damage and death, pause and resume, the use
// input and the aim. The game adds steps at the extension points in `hooks`.
#include <functional>

#include "platform/engine/Engine.h"

namespace sh {

class InputMapping;
class PlayerMovement;
class PlayerWeapons;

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
    // Per-frame step: use input held with the pick-up button state set, while aiming at `aimed`
    // (the object the aim ray hit, possibly a body part: see HitLocation). A step that acts on
    // the object clears `pickUpButtonState`; the kit then cancels sprinting.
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

  // The view the aim ray leaves from (the camera object; the player's own placement when unset).
  Ref<GameObject> cameraObj;
  bool zoomed = false;           // aiming down the sights
  float useRange = 3.0f;         // reach of the use control
  float lastDamageTime = -1.0f;  // game time of the last damage taken
  Ref<Transform> lastAttacker;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Damage from an attacker (nullptr: none); the death routine runs when hit points fall below 1.
  // Damage that is not a positive finite number changes nothing.
  void ApplyDamage(float damage, Transform* attacker = nullptr, bool melee = false);
  // Restores hit points up to the maximum (pickups); a dead player stays dead.
  void HealPlayer(float amount);
  // The kit's resume operation (for a resume control).
  void Resume();
  // Use control on the ground (layers "Default" and "Ground") up to this far: the NPC registry
  // sends the player's followers to the point looked at.
  static constexpr float kMoveOrderRange = 500.0f;
  // Along the view ray; returns how many followers were sent.
  int SendFollowers();
  int SendFollowers(const Vec3& origin, const Vec3& direction);
  // Turns the view toward a point through the mouse look; false without a mouse look or when
  // the point is where the view is.
  bool LookAt(const Vec3& point);
  // The object the player looks at along the view ray (nullptr if none within `range`).
  GameObject* AimedObject(float range = 500.0f) const;
  // Where the view ray starts and where it points.
  Vec3 viewOrigin() const;
  Vec3 viewDirection() const;

  InputMapping* input() const;
  PlayerMovement* movement() const;
  PlayerWeapons* weapons() const;

 protected:
  Routine Die();

 private:
  KeptWhileUnchanged<PlayerWeapons*> weapons_;  // under weaponObj
};

}  // namespace sh
