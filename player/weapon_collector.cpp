/*
 * Grants a weapon when touched by the player. Either contact callback goes to touchedBy, which
 * plays the sound, has UnLockWeapon write the store and tell the manager, then shows the panel and
 * schedules the removal.
 */
#include "player/weapon_collector.h"

#include "flow/GameManager.h"
#include "flow/SettingsKeys.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace sh {

void weapon_collector::OnTriggerEnter(Collider& other) { touchedBy(other.gameObject()); }

void weapon_collector::OnCollisionEnter(const Collision& collision) {
  if (collision.gameObject) touchedBy(*collision.gameObject);
}

void weapon_collector::touchedBy(const GameObject& other) {
  if (!other.CompareTag("Player")) return;
  if (AudioSource* source = GetComponent<AudioSource>()) source->PlayOneShot(pickGun);
  UnLockWeapon();
  if (ShowGunPickPanel) ShowGunPickPanel->SetActive(true);
  // The delay keeps this object, and with it the sounding AudioSource, alive for a second.
  Destroy(&gameObject(), 1.0f);
}

void weapon_collector::UnLockWeapon() {
  if (weaponNumber < 2 || weaponNumber > 5) return;
  // Stored before the manager is called, so that the new level is there to apply; weapon 3 stores
  // 2.
  Prefs::SetInt(keys::UnlockWeapon, weaponNumber - 1);
  if (GameManager::Instance) {
    GameManager::Instance->UnLockWeapon();
  } else if (!missingManagerLogged_) {
    // A scene without a manager (a test scene): the store holds the unlock for the next level.
    Log::Write("weapon_collector on " + gameObject().name() + ": no game manager in the scene");
    // Kept per pickup, so repeated touches write one line.
    missingManagerLogged_ = true;
  }
}

SH_REFLECT(weapon_collector) {
  cls.field("weaponNumber", &weapon_collector::weaponNumber);
  cls.method("UnLockWeapon", &weapon_collector::UnLockWeapon);
}

}  // namespace sh
