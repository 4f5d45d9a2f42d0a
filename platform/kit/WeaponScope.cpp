#include "platform/kit/WeaponScope.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/Camera.h"
#include "platform/kit/MouseLook.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/PlayerWeapons.h"
#include "platform/kit/ViewLink.h"
#include "platform/kit/Weapon.h"

namespace sh {

WeaponScope* WeaponScope::OfMainCamera() {
  Camera* camera = Camera::main();
  return camera ? camera->GetComponent<WeaponScope>() : nullptr;
}

void WeaponScope::LateUpdate() {
  PlayerCharacter* pc = player.get();
  PlayerWeapons* weapons = pc ? pc->weapons() : nullptr;
  Weapon* weapon = weapons ? weapons->CurrentWeapon() : nullptr;
  bool usable = GetComponent<Camera>() && pc && !pc->dead && weapon && weapon->hasScope() &&
                !ViewLink::GetCameraBool("thirdPersonActive", false) && (!applied_ || weapon == weapon_.get());
  if (!usable) {
    restore();
    return;
  }
  bool wanted = pc->zoomed && !weapon->reloading;
  float dt = Time::deltaTime();
  if (!(zoomTime > 0.0f)) amount = wanted ? 1.0f : 0.0f;
  else if (dt > 0.0f) amount = moveTowards(amount, wanted ? 1.0f : 0.0f, dt / zoomTime);
  if (amount <= 0.0f) {
    restore();
    return;
  }
  apply(*weapon);
}

// The view through a lens of magnification m shows what the plain view shows within the angle
// whose tangent is 1/m of its own, and the look turns 1/m as fast, so the aim moves across the
// picture at the same pace.
void WeaponScope::apply(Weapon& weapon) {
  Camera* camera = GetComponent<Camera>();
  if (!applied_) {
    baseFieldOfView = camera->fieldOfView;
    weapon_ = &weapon;
    applied_ = true;
  }
  float eased = amount * amount * (3.0f - 2.0f * amount);
  float magnification = 1.0f + (weapon.scopeZoom - 1.0f) * eased;
  float halfTan = std::tan(baseFieldOfView * 0.5f * kDeg2Rad) / magnification;
  camera->fieldOfView = 2.0f * std::atan(halfTan) * kRad2Deg;
  if (mouseLook) mouseLook->lookScale = 1.0f / magnification;
  scoped = amount >= 0.5f;
  hideViewWeapon(scoped);
}

void WeaponScope::restore() {
  if (applied_) {
    if (Camera* camera = GetComponent<Camera>()) camera->fieldOfView = baseFieldOfView;
    if (mouseLook) mouseLook->lookScale = 1.0f;
    applied_ = false;
  }
  weapon_ = nullptr;
  amount = 0.0f;
  scoped = false;
  hideViewWeapon(false);
}

// Only the scope's own hiding is undone: the flag is the weapons' to set for other reasons too.
void WeaponScope::hideViewWeapon(bool hidden) {
  if (hidden == hidingWeapon_) return;
  if (PlayerWeapons* weapons = player ? player->weapons() : nullptr) weapons->viewWeaponHidden = hidden;
  hidingWeapon_ = hidden;
}

void WeaponScope::OnDisable() { restore(); }

SH_REFLECT(WeaponScope) {
  cls.order(-5);
  cls.field("zoomTime", &WeaponScope::zoomTime);
  cls.field("amount", &WeaponScope::amount);
  cls.field("scoped", &WeaponScope::scoped);
  cls.field("baseFieldOfView", &WeaponScope::baseFieldOfView);
}

}  // namespace sh
