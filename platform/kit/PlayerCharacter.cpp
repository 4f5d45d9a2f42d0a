/*
 * Holds the player's health and turns the use control and the aim ray into actions. Each frame
 * Update reads the controls, offers a pause to the hook, then spends a held use on the aimed
 * object first and on a follower order second. Both go through the same view ray, built by
 * viewOrigin and viewDirection and cast by CastShot. The flag pickUpButtonState is shared between
 * them, so whichever acts first and clears it uses up the press. Damage leads through ApplyDamage
 * to the Die coroutine, and `dead` then shuts out further damage, healing and use.
 */
#include "platform/kit/PlayerCharacter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/engine/Layers.h"
#include "platform/kit/InputMapping.h"
#include "platform/kit/MouseLook.h"
#include "platform/kit/NpcRegistry.h"
#include "platform/kit/PlayerMovement.h"
#include "platform/kit/PlayerWeapons.h"
#include "platform/kit/ShotQuery.h"
#include "platform/kit/ViewLink.h"
#include "platform/touch/TouchControls.h"

namespace sh {

Ref<PlayerCharacter> PlayerCharacter::instance;
PlayerCharacter::Hooks PlayerCharacter::hooks;

void PlayerCharacter::Awake() { instance = this; }

void PlayerCharacter::OnDestroy() {
  // A newer player may already have taken the slot in its Awake, so only the current holder clears
  // it.
  if (instance == this) instance = nullptr;
}

InputMapping* PlayerCharacter::input() const { return GetComponent<InputMapping>(); }
PlayerMovement* PlayerCharacter::movement() const { return GetComponent<PlayerMovement>(); }
PlayerWeapons* PlayerCharacter::weapons() const {
  GameObject* root = weaponObj.get();
  // The search runs under the weapon root, and a missing root gives null, so callers must test the
  // result.
  return weapons_.get(root, [root] { return root ? root->GetComponentInChildren<PlayerWeapons>() : nullptr; });
}

void PlayerCharacter::Update() {
  // A character without its input-mapping component reads the controls itself.
  InputMapping* in = input();
  pauseInput = in ? in->pausePress : TouchControls::GetButtonDown("pause");
  useInput = in ? in->useHold : TouchControls::GetButton("use");
  // Releasing use re-arms the press; while it stays held, a cleared flag blocks both the hook and
  // follower orders.
  if (!useInput) pickUpButtonState = true;
  if (pauseInput && !menuDisplayed && hooks.pauseInput) hooks.pauseInput(*this);

  // The pause step above comes before this return, so the pause control still works while time is
  // stopped or the player is dead.
  if (dead || Time::timeScale() <= 0.0f) return;
  if (PlayerWeapons* w = weapons()) zoomed = in && in->aimHold && !w->offhandThrowActive();
  if (useInput && pickUpButtonState && hooks.useOnAimed) {
    if (GameObject* aimed = AimedObject(useRange)) {
      hooks.useOnAimed(*this, *aimed);
      if (!pickUpButtonState)
        if (PlayerMovement* m = movement()) m->CancelSprint();
    }
  }
  // Tested again because the hook may have just cleared the flag: a press that acted on an object
  // must not also send followers.
  if (useInput && pickUpButtonState) SendFollowers();
}

int PlayerCharacter::SendFollowers() { return SendFollowers(viewOrigin(), viewDirection()); }

int PlayerCharacter::SendFollowers(const Vec3& origin, const Vec3& direction) {
  NpcRegistry* registry = NpcRegistry::instance.get();
  if (!registry) return 0;
  auto hit = CastShot(origin, direction, kMoveOrderRange);
  if (!hit || !hit->object) return 0;
  int on = hit->object->layer();
  // Followers are sent only to points on these two layers; a hit on any other layer gives no
  // order.
  if (on != layer::Default && on != layer::Ground) return 0;
  int sent = registry->MoveFollowers(hit->point);
  // When nobody was sent the press stays armed, so holding use tries again next frame.
  if (sent > 0) pickUpButtonState = false;  // one order per press
  return sent;
}

bool PlayerCharacter::LookAt(const Vec3& point) {
  PlayerMovement* m = movement();
  MouseLook* look = m ? m->mouseLook.get() : nullptr;
  if (!look || !isFinite(point)) return false;
  Vec3 d = point - viewOrigin();
  float flat = std::sqrt(d.x * d.x + d.z * d.z);
  // With no offset both angles would be meaningless, so the view is left as it was.
  if (flat < 1e-4f && std::fabs(d.y) < 1e-4f) return false;
  // Yaw is measured from +z towards +x and pitch is positive upwards: an offset of (3, 4, 0) gives
  // yaw 90 and pitch about 53 degrees, before the look's limits clamp the pitch.
  look->yaw = std::atan2(d.x, d.z) * kRad2Deg;
  look->pitch = std::clamp(std::atan2(d.y, flat) * kRad2Deg, look->minimumPitch, look->maximumPitch);
  return true;
}

void PlayerCharacter::ApplyDamage(float damage, Transform* attacker, bool melee) {
  if (dead || !std::isfinite(damage) || damage <= 0.0f) return;
  lastDamageTime = Time::time();
  lastAttacker = attacker;
  hitPoints -= damage;
  ViewLink::PlayCameraClip("hurt");  // the view flinches
  if (hitPoints < 1.0f) {
    // Set before the routine starts, so another hit cannot start a second death. The threshold is
    // 1, not 0: 99.5 damage to 100 points leaves 0.5 and kills.
    dead = true;
    StartCoroutine(Die(), "Die");
  }
}

void PlayerCharacter::HealPlayer(float amount) {
  if (dead || !std::isfinite(amount) || amount <= 0.0f) return;
  hitPoints = std::min(maximumHitPoints, hitPoints + amount);
}

void PlayerCharacter::Resume() {
  if (hooks.resume) hooks.resume(*this);
}

// In third person the view sits behind the player: the ray starts about where the player is, so
// that nothing between the view and the player takes the shot, and while the view orbits freely
// the player aims where the camera rig (the body's heading) points, not where the view looks.
Vec3 PlayerCharacter::viewOrigin() const {
  if (!cameraObj) return transform().position();
  const Transform& cam = cameraObj->transform();
  if (!ViewLink::GetCameraBool("thirdPersonActive", false)) return cam.position();
  float behind = ViewLink::GetCameraFloat("zoomDistance", 0.0f) + ViewLink::GetCameraFloat("currentDistance", 0.0f);
  // Moves the start forward along the view by the camera's total distance: 2 plus 1 starts the ray
  // 3 units ahead. A negative sum counts as zero, so the start never moves backwards.
  return cam.position() + cam.forward() * std::max(0.0f, behind);
}

Vec3 PlayerCharacter::viewDirection() const {
  if (!cameraObj) return transform().forward();
  const Transform& cam = cameraObj->transform();
  if (cam.parent() && ViewLink::GetCameraBool("rotating", false)) return cam.parent()->forward();
  return cam.forward();
}

GameObject* PlayerCharacter::AimedObject(float range) const {
  if (!std::isfinite(range) || range <= 0.0f) return nullptr;
  auto hit = CastShot(viewOrigin(), viewDirection(), range);
  return hit ? hit->object : nullptr;
}

// The kit's own death steps: the body stops, the weapons are put away, input is dropped; then
// the game's step.
Routine PlayerCharacter::Die() {
  // Death can begin with a fraction left or a negative total, so the value is settled at zero
  // before the game's hook sees it.
  hitPoints = 0.0f;
  zoomed = false;
  if (PlayerMovement* m = movement()) m->Stop();
  if (PlayerWeapons* w = weapons()) w->setEnabled(false);
  if (hooks.death) hooks.death(*this);
  co_return;
}

SH_REFLECT(PlayerCharacter) {
  cls.order(-50);
  cls.field("hitPoints", &PlayerCharacter::hitPoints);
  cls.field("maximumHitPoints", &PlayerCharacter::maximumHitPoints);
  cls.field("dead", &PlayerCharacter::dead);
  cls.field("pauseInput", &PlayerCharacter::pauseInput);
  cls.field("paused", &PlayerCharacter::paused);
  cls.field("menuDisplayed", &PlayerCharacter::menuDisplayed);
  cls.field("savedTimeScale", &PlayerCharacter::savedTimeScale);
  cls.field("useInput", &PlayerCharacter::useInput);
  cls.field("pickUpButtonState", &PlayerCharacter::pickUpButtonState);
  cls.field("sitsAtSceneRoot", &PlayerCharacter::sitsAtSceneRoot);
  cls.field("zoomed", &PlayerCharacter::zoomed);
  cls.field("useRange", &PlayerCharacter::useRange);
  cls.field("lastDamageTime", &PlayerCharacter::lastDamageTime);
  cls.method("Resume", &PlayerCharacter::Resume);
  cls.method("HealPlayer", &PlayerCharacter::HealPlayer);
}

}  // namespace sh
