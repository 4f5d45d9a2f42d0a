#include "platform/kit/VisibleBody.h"

#include <algorithm>

#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/PlayerMovement.h"
#include "platform/kit/PlayerWeapons.h"
#include "platform/kit/Weapon.h"
#include "platform/kit/WeaponModel.h"
#include "platform/kit/ViewLink.h"

namespace sh {

namespace {
ShadowCastingMode modeOf(int value) {
  if (value < 0 || value > static_cast<int>(ShadowCastingMode::ShadowsOnly)) return ShadowCastingMode::ShadowsOnly;
  return static_cast<ShadowCastingMode>(value);
}
}  // namespace

// The weapons in front of the view (under the player's weapon root): hidden while the full body
// holds the weapon in third person (one switched on meanwhile too), shown again once on return.
void VisibleBody::showViewWeapons(bool shown) {
  if (shown && viewWeaponsShown_) return;
  viewWeaponsShown_ = shown;
  const PlayerCharacter* pc = player ? player->GetComponent<PlayerCharacter>() : nullptr;
  if (!pc || !pc->weaponObj) return;
  for (Renderer* r : pc->weaponObj->GetComponentsInChildren<Renderer>(true)) r->setEnabled(shown);
}

// The full body holds the model of the weapon in the view's hands.
void VisibleBody::holdCurrentWeapon() {
  auto* held = dynamic_cast<MeshRenderer*>(weaponMesh.get());
  const PlayerCharacter* pc = player ? player->GetComponent<PlayerCharacter>() : nullptr;
  const PlayerWeapons* weapons = pc ? pc->weapons() : nullptr;
  const Weapon* current = weapons ? weapons->CurrentWeapon() : nullptr;
  if (!held || !current || current->weaponName == heldWeapon_) return;
  heldWeapon_ = current->weaponName;
  std::string name = heldWeapon_;
  held->mesh = MeshKind::Custom;
  held->customMesh = LazyMesh([name] { return WeaponMesh(name); });
}

// The body trails the player exactly as the camera's view does (the camera's smoothing time of
// this frame, the same damper), so that the view stays inside the body it looks out of.
void VisibleBody::follow(const Transform& p) {
  Vec3 at = p.position();
  float smoothTime = ViewLink::GetCameraFloat("lerpSpeedAmt", 0.0f);
  float sdt = Time::smoothDeltaTime();
  bool running = Time::timeScale() > 0.0f && Time::deltaTime() > 0.0f && sdt > 0.0f;
  if (placed_ && running && smoothTime > 0.0f) {
    at = smoothDamp(transform().position(), at, velocity_, smoothTime, sdt);
  } else if (placed_ && !running) {
    at = transform().position();  // paused: stays with the view, which stays too
  } else {
    velocity_ = Vec3(0);
  }
  placed_ = true;
  transform().setPositionAndRotation(at, euler(0, p.eulerAngles().y, 0) * posture(p));
}

// The body's posture from the movement's capsule: standing or crouching it keeps its feet on the
// ground and is as tall as the capsule (it is centred on the capsule's centre); prone it lies
// along the heading, head first.
Quat VisibleBody::posture(const Transform& p) {
  const PlayerMovement* move = p.gameObject().GetComponent<PlayerMovement>();
  bool prone = move && move->proned;
  float squash = 1.0f;
  if (move && !prone && move->standingHeight > 0.0f) squash = std::clamp(move->capsuleHeight / move->standingHeight, 0.1f, 1.0f);
  transform().setLocalScale(Vec3(1.0f, squash, 1.0f));
  // Lying, the held weapon still points ahead.
  if (weaponMesh) weaponMesh->transform().setLocalRotation(prone ? euler(-90.0f, 0.0f, 0.0f) : kIdentity);
  return prone ? euler(90.0f, 0.0f, 0.0f) : kIdentity;
}

void VisibleBody::LateUpdate() {
  bool thirdPerson = ViewLink::GetCameraBool("thirdPersonActive", false);
  if (thirdPerson) {
    fpBodyEnabled = false;
    bodyShadowMode = static_cast<int>(ShadowCastingMode::On);
    weaponShadowMode = static_cast<int>(ShadowCastingMode::On);
  }
  showViewWeapons(!thirdPerson);
  holdCurrentWeapon();
  if (player) follow(player->transform());
  if (fpBody && fpBody->activeSelf() != fpBodyEnabled) fpBody->SetActive(fpBodyEnabled);
  // The full body's parts (head, hat) go with the body, the weapon it holds with the weapon.
  if (shadowBody)
    for (Renderer* r : shadowBody->GetComponentsInChildren<Renderer>(true))
      if (r != weaponMesh.get()) r->shadowCastingMode = modeOf(bodyShadowMode);
  if (weaponMesh) weaponMesh->shadowCastingMode = modeOf(weaponShadowMode);
}

SH_REFLECT(VisibleBody) {
  cls.field("fpBodyEnabled", &VisibleBody::fpBodyEnabled);
  cls.field("bodyShadowMode", &VisibleBody::bodyShadowMode);
  cls.field("weaponShadowMode", &VisibleBody::weaponShadowMode);
  cls.field("camModeSwitchTime", &VisibleBody::camModeSwitchTime);
}

}  // namespace sh
