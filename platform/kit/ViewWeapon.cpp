#include "platform/kit/ViewWeapon.h"

#include <cmath>

#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Renderer.h"
#include "platform/kit/GunSway.h"
#include "platform/kit/PlayerWeapons.h"
#include "platform/kit/ViewHands.h"
#include "platform/kit/Weapon.h"
#include "platform/kit/WeaponModel.h"

namespace sh {

void ViewWeapon::Start() {
  if (weapon) seenShots_ = weapon->shotsFired;
}

bool ViewWeapon::shown() const {
  return weapon && weapons && weapons->CurrentWeapon() == weapon.get() && !weapons->viewWeaponHidden;
}

const WeaponPlan& ViewWeapon::plan() {
  if (!plan_ || plannedFor_ != weapon->weaponName) {
    plan_ = &WeaponPlanFor(weapon->weaponName);
    plannedFor_ = weapon->weaponName;
  }
  return *plan_;
}

bool ViewWeapon::flashShown() const { return flash && flash->activeSelf(); }

void ViewWeapon::LateUpdate() {
  if (!weapon || !model) return;
  bool current = weapons && weapons->CurrentWeapon() == weapon.get();
  bool shot = weapon->shotsFired != seenShots_;
  seenShots_ = weapon->shotsFired;
  if (!Engine::get().presenting()) {
    // The model, its kick and its flash are only seen (nothing the game reads hangs from them):
    // nothing showing, only the shots and the switch are kept track of, so that none of them is
    // taken for new once something shows.
    wasCurrent_ = current;
    started_ = true;
    return;
  }
  const WeaponPlan& plan = this->plan();
  bool visible = shown();
  if (model->activeSelf() != visible) model->SetActive(visible);
  if (current && !wasCurrent_ && started_) drawnAt = Time::time();  // not the weapon the level starts with
  wasCurrent_ = current;
  started_ = true;
  float dt = Time::deltaTime();
  if (shot) {
    kick = std::min(kick + 1.0f, kMaxKick);
    flashUntil = Time::time() + flashTime;
    lastShot = Time::time();
  } else if (dt > 0.0f && kick != 0.0f) {
    kick *= std::exp(-std::max(plan.kickReturn, 0.1f) * dt);
    if (kick < 1e-3f) kick = 0.0f;
  }
  if (flash) {
    bool lit = visible && (shot || Time::time() < flashUntil);
    if (shot) {  // each flash turned its own way and a little longer or shorter
      float roll = static_cast<float>((weapon->shotsFired * 47) % 360);
      float size = plan.flashSize, length = size * (0.8f + 0.1f * static_cast<float>(weapon->shotsFired % 5));
      flash->transform().setLocalRotation(euler(0, 0, roll));
      flash->transform().setLocalScale(Vec3(size, size, length));
    }
    if (flash->activeSelf() != lit) flash->SetActive(lit);
  }
  if (visible) place(sway ? sway->aimShare() : 0.0f);
}

// The sight line's origin ahead of the eye (the weapon root carries it to the hip or the eye),
// pushed back by the kick, the muzzle tipped up about the grip; just switched to, it is still
// coming up from below, muzzle down.
void ViewWeapon::place(float aim) {
  const WeaponPlan& plan = this->plan();
  float reach = lerp(plan.hipReach, plan.sightReach, aim) - plan.kickBack * kick;
  // Aimed, the kick lifts the muzzle less: the sights stay nearer the eye.
  float tip = plan.kickPitch * kick * (1.0f - 0.4f * aim);
  float up = clamp01((Time::time() - drawnAt) / std::max(drawTime, 0.01f));
  float lowered = 1.0f - up * up * (3.0f - 2.0f * up);
  // Reloading, it is brought up and in, its underside turned toward the other hand.
  float r = weapon->reloading ? weapon->reloadProgress() : 0.0f;
  float tilt = weapon->reloading ? clamp01(r / 0.12f) * clamp01((1.0f - r) / 0.1f) : 0.0f;
  tilt = tilt * tilt * (3.0f - 2.0f * tilt);
  model->transform().setLocalPosition(Vec3(-0.05f * tilt, -0.15f * lowered + 0.08f * tilt, reach - 0.04f * tilt));
  model->transform().setLocalRotation(euler(35.0f * lowered - tip - 12.0f * tilt, -12.0f * tilt, -30.0f * tilt));
  if (action) action->transform().setLocalPosition(Vec3(0, 0, -plan.actionTravel(Time::time() - lastShot)));
}

MeshRenderer& AddViewPart(const std::string& name, Transform& parent, std::function<MeshPtr()> mesh) {
  GameObject& g = GameObject::Create(name, &parent);
  g.setLayer(parent.gameObject().layer());
  MeshRenderer& r = g.AddComponent<MeshRenderer>();
  r.mesh = MeshKind::Custom;
  r.customMesh = LazyMesh(std::move(mesh));
  r.viewModel = true;
  r.shadowCastingMode = ShadowCastingMode::Off;  // the hunter's body and held weapon cast the shadows
  return r;
}

ViewWeapon& AddViewWeapon(GameObject& g, const std::string& weaponName, PlayerWeapons& weapons, GunSway& sway) {
  const WeaponPlan& plan = WeaponPlanFor(weaponName);
  ViewWeapon& view = g.AddComponent<ViewWeapon>();
  view.weapon = g.GetComponent<Weapon>();
  view.weapons = &weapons;
  view.sway = &sway;

  GameObject& model = GameObject::Create("Model", &g.transform());
  model.setLayer(g.layer());
  model.transform().setLocalPosition(Vec3(0, 0, plan.hipReach));
  MeshRenderer& body = model.AddComponent<MeshRenderer>();
  body.mesh = MeshKind::Custom;
  std::string name = weaponName;
  body.customMesh = LazyMesh([name] { return WeaponMesh(name, WeaponPart::Frame); });
  body.viewModel = true;
  body.shadowCastingMode = ShadowCastingMode::Off;  // the hunter's held weapon casts the shadow
  view.model = &model;

  view.action = &AddViewPart("Action", model.transform(), [name] { return WeaponMesh(name, WeaponPart::Action); }).gameObject();
  if (plan.detachableMagazine())
    view.magazine = &AddViewPart("Magazine", model.transform(), [name] { return WeaponMesh(name, WeaponPart::Magazine); }).transform();

  GameObject& flash = GameObject::Create("MuzzleFlash", &model.transform());
  flash.setLayer(g.layer());
  flash.transform().setLocalPosition(plan.muzzle());
  MeshRenderer& burst = flash.AddComponent<MeshRenderer>();
  burst.mesh = MeshKind::Custom;
  burst.customMesh = LazyMesh([] { return MuzzleFlashMesh(); });
  burst.material.surface = Surface::Glow;
  burst.material.color = {1.0f, 0.85f, 0.55f, 0.9f};
  burst.viewModel = true;
  burst.shadowCastingMode = ShadowCastingMode::Off;
  Light& light = flash.AddComponent<Light>();
  light.type = LightType::Point;
  light.color = {1.0f, 0.75f, 0.4f, 1};
  light.intensity = 2.5f;
  light.range = 6.0f;
  light.shadows = false;
  flash.SetActive(false);
  view.flash = &flash;
  if (Transform* eye = sway.transform().parent()) AddViewHands(g, view, *eye);
  return view;
}

SH_REFLECT(ViewWeapon) {
  cls.order(20);  // after the camera has placed the view and the weapon root
  cls.field("kick", &ViewWeapon::kick);
  cls.field("flashTime", &ViewWeapon::flashTime);
  cls.field("flashUntil", &ViewWeapon::flashUntil);
  cls.field("lastShot", &ViewWeapon::lastShot);
  cls.field("drawTime", &ViewWeapon::drawTime);
  cls.field("drawnAt", &ViewWeapon::drawnAt);
}

}  // namespace sh
