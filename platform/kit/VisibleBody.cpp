#include "platform/kit/VisibleBody.h"

#include <algorithm>

#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/engine/animation/Animation.h"
#include "platform/kit/MouseLook.h"
#include "platform/kit/NpcFigure.h"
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
  return prone ? euler(90.0f, 0.0f, 0.0f) : kIdentity;
}

// The figure's gait follows the player's, and its hands the current weapon: where they take hold
// of its model, how it is carried and shouldered, how hard it kicks, and the reload.
void VisibleBody::pose(const PlayerCharacter& pc) {
  NpcFigure* f = figure.get();
  if (!f) return;
  const PlayerMovement* move = pc.movement();
  const PlayerWeapons* weapons = pc.weapons();
  const Weapon* w = weapons ? weapons->CurrentWeapon() : nullptr;
  if (auto* clips = f->GetComponent<Animation>()) {
    Vec3 v = move ? move->velocity : Vec3(0);
    float speed = glm::length(Vec2(v.x, v.z));
    std::string gait = speed < 0.5f ? "idle" : (move->sprintActive ? "run" : "walk");
    if (gait != gait_ || !clips->IsPlaying(gait)) clips->CrossFade(gait, 0.2f);
    gait_ = gait;
  }
  const MouseLook* look = move ? move->mouseLook.get() : nullptr;
  f->aimPitch = std::clamp(look ? look->pitch : 0.0f, -60.0f, 60.0f) + (move && move->proned ? 90.0f : 0.0f);
  if (!w) return;
  const WeaponPlan& plan = WeaponPlanFor(w->weaponName);
  f->gripHand = plan.gripHold().at;
  // The forend's rear, within a person's reach of the shoulder.
  f->foreHand = plan.forendHold().at;
  f->foreHand.z = std::min(f->foreHand.z, plan.receiverFront + 0.04f);
  bool pistol = plan.stockLength <= 0.0f;
  f->restAt = pistol ? Vec3(0.06f, 0.3f, 0.32f) : Vec3(0.05f, 0.22f, 0.32f);
  f->aimedAt = pistol ? Vec3(0.04f, 0.5f, 0.5f) : Vec3(0.12f, 0.5f, 0.45f);
  f->kickBack = plan.kickBack;
  f->kickPitch = plan.kickPitch * 1.5f;
  f->lastShotTime = w->lastShotStart;
  // Aiming, and for a moment after a shot, the weapon is at the shoulder.
  bool up = pc.zoomed || Time::time() - w->lastShotStart < 1.2f;
  shouldered_ = moveTowards(shouldered_, up ? 1.0f : 0.0f, Time::deltaTime() * 5.0f);
  f->aimFloor = shouldered_ * shouldered_ * (3.0f - 2.0f * shouldered_);
  float r = w->reloading ? w->reloadProgress() : 0.0f;
  f->offHandAway = w->reloading ? std::sin(3.14159265f * clamp01((r - 0.08f) / 0.8f)) : 0.0f;
}

void VisibleBody::LateUpdate() {
  // The body, the view's weapons it stands in for in third person, where it is, how it stands
  // and holds the weapon, the model in its hands and how the parts cast shadows are all only
  // seen: nothing hangs from it that the game reads. Shown again, it stands at the player's at
  // once and takes up the view's mode.
  if (!Engine::get().presenting()) {
    placed_ = false;
    return;
  }
  bool thirdPerson = ViewLink::GetCameraBool("thirdPersonActive", false);
  if (thirdPerson) {
    fpBodyEnabled = false;
    bodyShadowMode = static_cast<int>(ShadowCastingMode::On);
    weaponShadowMode = static_cast<int>(ShadowCastingMode::On);
  }
  showViewWeapons(!thirdPerson);
  if (fpBody && fpBody->activeSelf() != fpBodyEnabled) fpBody->SetActive(fpBodyEnabled);
  if (player) follow(player->transform());
  if (const PlayerCharacter* pc = player ? player->GetComponent<PlayerCharacter>() : nullptr) pose(*pc);
  holdCurrentWeapon();
  // The full body's parts (head, hat) go with the body, the weapon it holds with the weapon.
  if (GameObject* body = fullBody.get()) {
    const auto& parts = bodyParts_.get(body, [body] { return body->GetComponentsInChildren<Renderer>(true); });
    for (Renderer* r : parts)
      if (r != weaponMesh.get()) r->shadowCastingMode = modeOf(bodyShadowMode);
  }
  if (weaponMesh) weaponMesh->shadowCastingMode = modeOf(weaponShadowMode);
}

SH_REFLECT(VisibleBody) {
  cls.field("fpBodyEnabled", &VisibleBody::fpBodyEnabled);
  cls.field("bodyShadowMode", &VisibleBody::bodyShadowMode);
  cls.field("weaponShadowMode", &VisibleBody::weaponShadowMode);
  cls.field("camModeSwitchTime", &VisibleBody::camModeSwitchTime);
}

}  // namespace sh
