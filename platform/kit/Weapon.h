#pragma once
// One of the player's weapons (a child of the weapon root): hit-scan fire from the view, with
// damage, fire rate, range, recoil, whether its shots can be heard, its ammunition (a magazine,
// a reserve and the reload between them) and the magnification of its scope, if it has one.
#include <optional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioClip.h"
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

  // Ammunition. A shot takes a round from the magazine; a reload takes `reloadTime` seconds and
  // then fills the magazine from the reserve.
  int magazineSize = 10;
  int magazine = 10;            // rounds loaded
  int reserve = 40;             // rounds carried besides the magazine
  float reloadTime = 2.0f;      // seconds
  bool reloading = false;
  float reloadEnd = 0.0f;       // game time the running reload fills the magazine
  float lastEmptyClick = -10.0f;  // game time the trigger last fell on an empty magazine
  float lastDryReload = -10.0f;   // game time a reload was asked for with no rounds to load
  AudioClipRef emptyClip;       // the trigger on an empty magazine
  AudioClipRef reloadClip;      // a reload starting
  float scopeZoom = 1.0f;       // the scope's magnification while aimed (1: no scope)

  // Fires along the ray when the fire rate allows and a round is loaded (returns whether it
  // fired); `hit` receives what the shot hit, if anything. With the magazine empty the trigger
  // clicks instead (once per fire-rate interval) and nothing is fired or heard.
  bool Fire(const Vec3& origin, const Vec3& direction, std::optional<ShotHit>* hit = nullptr);
  bool ready() const;
  // Starts a reload: false when one runs already, the magazine is full, or the reserve is empty
  // (then the trigger clicks and `lastDryReload` tells the HUD).
  bool StartReload();
  // Stops a running reload; no round moves, so none is lost.
  void CancelReload();
  // Share of the running reload done, 0..1 (0 when none runs).
  float reloadProgress() const;
  bool hasScope() const { return scopeZoom > 1.0f; }
  bool outOfRounds() const { return magazine <= 0 && reserve <= 0; }

  void Update() override;
  void OnDisable() override;

 private:
  void finishReload();
  void play(const AudioClipRef& clip);
};

// Applies a shot's damage to whatever the hit belongs to: an animal, an NPC character or the
// player. Body parts pass the hit to their owner with their damage factor.
void DealShotDamage(GameObject& hitObject, float damage, Transform* attacker);

}  // namespace sh
