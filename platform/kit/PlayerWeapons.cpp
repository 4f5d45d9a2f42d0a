/*
 * Keeps an index into the weapons active under this transform and turns a frame's input into
 * weapon switches, off-hand throws, reloads and shots. Update first brings the index back into
 * range, then handles the presses in a fixed order, so a switch already decides which weapon the
 * same frame's reload or shot reaches. A throw is no more than an end time compared with the game
 * clock; while it runs it holds back shots, but not switching or reloading.
 */
#include "platform/kit/PlayerWeapons.h"

#include <algorithm>

#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/kit/InputMapping.h"
#include "platform/kit/MouseLook.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/PlayerMovement.h"
#include "platform/kit/Weapon.h"

namespace sh {

// Looks at direct children only; a Weapon deeper in the hierarchy is not found.
const std::vector<Weapon*>& PlayerWeapons::active() const {
  return active_.get([this] {
    std::vector<Weapon*> out;
    for (Transform* child : transform().children())
      if (child->gameObject().activeInHierarchy())
        if (Weapon* w = child->gameObject().GetComponent<Weapon>()) out.push_back(w);
    return out;
  });
}

std::vector<Weapon*> PlayerWeapons::activeWeapons() const { return active(); }

Weapon* PlayerWeapons::CurrentWeapon() const {
  const auto& weapons = active();
  if (weapons.empty()) return nullptr;
  // The index can be stale between updates: 4 with two weapons active gives weapon 1 instead of
  // reading past the end.
  return weapons[std::clamp(currentWeapon, 0, static_cast<int>(weapons.size()) - 1)];
}

// A weapon put down mid-reload keeps what its magazine and reserve held.
void PlayerWeapons::SelectWeapon(int index) {
  Weapon* before = CurrentWeapon();
  int n = static_cast<int>(active().size());
  // The second modulo wraps negatives: with 3 weapons, -1 becomes 2 and 3 becomes 0.
  if (n > 0) currentWeapon = ((index % n) + n) % n;
  // Reselecting the same weapon must leave its reload running, because Update calls this every
  // unpaused frame.
  if (before && before != CurrentWeapon()) before->CancelReload();
}

bool PlayerWeapons::ReloadCurrent() {
  Weapon* w = CurrentWeapon();
  PlayerCharacter* pc = player.get();
  if (!w || !pc || pc->dead) return false;
  return w->StartReload();
}

void PlayerWeapons::NextWeapon() { SelectWeapon(currentWeapon + 1); }

bool PlayerWeapons::offhandThrowActive() const { return Time::time() < offhandThrowEnd; }

void PlayerWeapons::ThrowOffhand() {
  if (!offhandThrowActive()) offhandThrowEnd = Time::time() + throwDuration;
}

bool PlayerWeapons::FireCurrent() {
  Weapon* w = CurrentWeapon();
  PlayerCharacter* pc = player.get();
  if (!w || !pc || pc->dead || offhandThrowActive()) return false;
  // Done before the weapon is asked to fire, so pulling the trigger on an empty magazine ends a
  // sprint too.
  if (PlayerMovement* m = pc->movement(); m && m->sprintActive) m->CancelSprint();
  if (!w->Fire(pc->viewOrigin(), pc->viewDirection())) {
    // The trigger on an empty magazine clicks, and a reload follows when there is one to do.
    if (w->magazine <= 0 && !w->reloading && w->reserve > 0) w->StartReload();
    return false;
  }
  // The sideways kick alternates with the shot count: an odd shotsFired gives +recoilHorizontal,
  // an even one the negative.
  if (PlayerMovement* m = pc->movement(); m && m->mouseLook)
    m->mouseLook->AddRecoil(w->recoilVertical, w->recoilHorizontal * (w->shotsFired % 2 ? 1.0f : -1.0f));
  return true;
}

void PlayerWeapons::Update() {
  if (Time::timeScale() <= 0.0f || !player) return;
  const InputMapping* in = player->input();
  if (!in) return;
  SelectWeapon(currentWeapon);  // keeps the index valid when weapons are switched on or off
  if (in->switchWeaponPress) NextWeapon();
  if (in->grenadePress) ThrowOffhand();
  if (in->reloadPress) ReloadCurrent();
  Weapon* w = CurrentWeapon();
  if (w && (in->firePress || (w->automatic && in->fireHold))) FireCurrent();
}

SH_REFLECT(PlayerWeapons) {
  cls.order(-20);
  cls.field("currentWeapon", &PlayerWeapons::currentWeapon);
  cls.field("throwDuration", &PlayerWeapons::throwDuration);
  cls.field("offhandThrowEnd", &PlayerWeapons::offhandThrowEnd);
  cls.field("viewWeaponHidden", &PlayerWeapons::viewWeaponHidden);
  cls.method("SelectWeapon", &PlayerWeapons::SelectWeapon);
  cls.method("NextWeapon", &PlayerWeapons::NextWeapon);
  cls.method("FireCurrent", &PlayerWeapons::FireCurrent);
  cls.method("ReloadCurrent", &PlayerWeapons::ReloadCurrent);
  cls.method("ThrowOffhand", &PlayerWeapons::ThrowOffhand);
}

}  // namespace sh
