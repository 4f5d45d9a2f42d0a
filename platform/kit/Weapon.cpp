/*
 * Fires a weapon's shots and runs its reload on game time. Fire spends a round, casts the shot and
 * hands what it met to DealShotDamage, then shows the hit and lets animals hear it. StartReload
 * sets an end time, Update moves the rounds from reserve to magazine once it has come, and
 * CancelReload, also run on disabling, ends the reload with no rounds moved.
 */
#include "platform/kit/Weapon.h"

#include <algorithm>
#include <cmath>

#include "platform/animals/Animal.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/Time.h"
#include "platform/kit/CharacterDamage.h"
#include "platform/kit/HitFeedback.h"
#include "platform/kit/HitLocation.h"

namespace sh {

bool Weapon::ready() const { return Time::time() - lastShotStart >= fireRate; }

void Weapon::play(const AudioClipRef& clip) {
  if (AudioSource* sound = GetComponent<AudioSource>()) sound->PlayOneShot(clip);
}

// True means a round was spent, even if the shot met nothing. The hit is written only then; a
// refused shot leaves it as it was.
bool Weapon::Fire(const Vec3& origin, const Vec3& direction, std::optional<ShotHit>* hit) {
  if (!isActiveAndEnabled() || reloading || !ready() || !isFinite(origin) || !isFinite(direction)) return false;
  Vec3 dir = normalizedOrZero(direction);
  if (dir == Vec3(0)) return false;
  if (magazine <= 0) {
    // A held trigger on an automatic clicks at its fire rate, not every frame.
    if (Time::time() - lastEmptyClick >= std::max(fireRate, 0.2f)) {
      lastEmptyClick = Time::time();
      play(emptyClip);
    }
    return false;
  }
  --magazine;
  lastShotStart = Time::time();
  ++shotsFired;
  if (AudioSource* sound = GetComponent<AudioSource>()) sound->PlayOneShot(sound->clip);
  std::optional<ShotHit> result = CastShot(origin, dir, range);
  if (result && result->object) {
    GameObject& owner = HitLocation::OwnerOf(*result->object);
    Animal* animal = owner.GetComponentInParent<Animal>();
    CharacterDamage* person = animal ? nullptr : owner.GetComponentInParent<CharacterDamage>();
    // Read before the damage is dealt, so that a killing shot still counts as a hit; dead is read
    // again afterwards to tell the feedback whether it killed. A body already dead gets neither
    // feedback nor puff.
    bool alive = (animal && !animal->dead) || (person && !person->dead);
    DealShotDamage(*result->object, damage, &transform());
    // Back along the shot a little, so the puff shows in front of what it met.
    Vec3 at = result->point - dir * 0.1f;
    if (alive) {
      HitFeedback::Hit(animal ? animal->dead : person->dead);
      SpawnPuff(at, {0.8f, 0.05f, 0.04f, 0.95f}, 0.5f);
    } else if (!animal && !person) {
      SpawnPuff(at, {0.62f, 0.54f, 0.4f, 0.8f}, 0.7f);
    }
  }
  // Stands outside the hit branch, so a shot that met nothing is heard too.
  if (!silent) Animal::HearShot(origin, hearingRange);
  if (hit) *hit = result;
  return true;
}

bool Weapon::StartReload() {
  if (reloading || magazine >= magazineSize) return false;
  if (reserve <= 0) {
    lastDryReload = Time::time();
    play(emptyClip);
    return false;
  }
  reloading = true;
  reloadEnd = Time::time() + std::max(reloadTime, 0.0f);
  play(reloadClip);
  // Without a reload time the rounds move within this call, and reloading is already false when it
  // returns true.
  if (reloadTime <= 0.0f) finishReload();
  return true;
}

void Weapon::finishReload() {
  // With a size of 8, 3 loaded and 2 in reserve, 5 are wanted but 2 move, leaving 5 and 0. The
  // inner max keeps the upper bound from falling below zero, which std::clamp needs.
  int moved = std::clamp(magazineSize - magazine, 0, std::max(reserve, 0));
  magazine += moved;
  reserve -= moved;
  reloading = false;
}

// What was heard of the reload stops with it: the next magazine is not seated after all.
void Weapon::CancelReload() {
  if (reloading && reloadClip)
    if (AudioSource* sound = GetComponent<AudioSource>()) sound->StopOneShots(reloadClip);
  reloading = false;
}

float Weapon::reloadProgress() const {
  if (!reloading || reloadTime <= 0.0f) return 0.0f;
  // With a reloadTime of 2 and reloadEnd at 10, time 9.5 gives 1 - 0.5 / 2 = 0.75.
  return std::clamp(1.0f - (reloadEnd - Time::time()) / reloadTime, 0.0f, 1.0f);
}

void Weapon::Update() {
  if (reloading && Time::time() >= reloadEnd) finishReload();
}

// A weapon put away (switched off, or its player gone) stops reloading; the rounds stay where
// they were.
void Weapon::OnDisable() { CancelReload(); }

void DealShotDamage(GameObject& hitObject, float damage, Transform* attacker) {
  float factor = 1.0f;
  if (const HitLocation* h = hitObject.GetComponent<HitLocation>()) factor = h->damageMultiplier;
  GameObject& owner = HitLocation::OwnerOf(hitObject);
  // A multiplier of 2.5 turns 40 damage into 100; one that is zero, negative or not finite counts
  // as 1.
  float dealt = damage * (std::isfinite(factor) && factor > 0.0f ? factor : 1.0f);
  if (Animal* a = owner.GetComponentInParent<Animal>()) {
    a->ApplyDamage(dealt, attacker);
  } else if (CharacterDamage* c = owner.GetComponentInParent<CharacterDamage>()) {
    c->ApplyDamage(dealt, attacker, false);
  }
}

SH_REFLECT(Weapon) {
  cls.field("weaponName", &Weapon::weaponName);
  cls.field("damage", &Weapon::damage);
  cls.field("fireRate", &Weapon::fireRate);
  cls.field("range", &Weapon::range);
  cls.field("automatic", &Weapon::automatic);
  cls.field("silent", &Weapon::silent);
  cls.field("hearingRange", &Weapon::hearingRange);
  cls.field("lastShotStart", &Weapon::lastShotStart);
  cls.field("shotsFired", &Weapon::shotsFired);
  cls.field("magazineSize", &Weapon::magazineSize);
  cls.field("magazine", &Weapon::magazine);
  cls.field("reserve", &Weapon::reserve);
  cls.field("reloadTime", &Weapon::reloadTime);
  cls.field("reloading", &Weapon::reloading);
  cls.field("scopeZoom", &Weapon::scopeZoom);
  cls.method("StartReload", &Weapon::StartReload);
  cls.method("CancelReload", &Weapon::CancelReload);
}

}  // namespace sh
