/*
 * Fires single hit-scan shots for an NPC and applies their damage. Fire picks the aim point and
 * asks shotOrigin for the start, then FireAt checks them, scatters the direction, records the shot
 * and walks the ray's hits. Update only puts the muzzle flash out again, timed from the last
 * recorded shot.
 */
#include "platform/kit/NpcAttack.h"

#include "npc/AI.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Random.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Collider.h"
#include "platform/kit/NpcFigure.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/Weapon.h"

namespace sh {
namespace {
// What an NPC's shot passes through: markers, the UI and the dead.
unsigned npcShotMask() {
  unsigned skip = (1u << layer::IgnoreRaycast) | (1u << layer::Radar) | (1u << layer::Invisible) | (1u << layer::UI);
  return LayerMask::kAll & ~skip;
}
}  // namespace

void NpcAttack::Update() {
  if (muzzleFlash && muzzleFlash->activeSelf() && Time::time() >= lastFireTime + flashTime) muzzleFlash->SetActive(false);
}

std::optional<ShotHit> NpcAttack::Fire() {
  AI* ai = GetComponent<AI>();
  Vec3 aim = ai ? ai->lastVisibleTargetPosition : transform().position() + transform().forward();
  return FireAt(shotOrigin(), aim);
}

Vec3 NpcAttack::shotOrigin() {
  // While nothing is drawn the figure puts off placing the weapon, so without this call the muzzle
  // would be read at an outdated position.
  if (NpcFigure* holder = figure.get()) holder->settle();
  if (muzzle) return muzzle->position();
  const AI* ai = GetComponent<AI>();
  return ai ? ai->eyePoint() : transform().position();
}

std::optional<ShotHit> NpcAttack::FireAt(const Vec3& origin, const Vec3& aim) {
  Vec3 dir = normalizedOrZero(aim - origin);
  // A refused shot leaves before the count, sound and flash. A zero direction means that aim and
  // origin coincide.
  if (!isActiveAndEnabled() || !isFinite(origin) || !isFinite(aim) || dir == Vec3(0)) return std::nullopt;
  if (inaccuracy > 0.0f) {
    // Builds two axes across the shot. Close to vertical, the cross product with up would nearly
    // vanish, so right is used instead.
    Vec3 side = normalizedOrZero(glm::cross(dir, std::abs(dir.y) < 0.99f ? vec::up : vec::right));
    Vec3 lift = glm::cross(side, dir);
    // The tangent turns the angle into an offset at distance 1: 1.5 degrees gives about 0.026, or
    // up to 2.6 units at 100.
    Vec2 spread = Random::insideUnitCircle() * std::tan(inaccuracy * kDeg2Rad);
    dir = glm::normalize(dir + side * spread.x + lift * spread.y);
  }
  // Recorded before the ray is cast, so misses count too; NpcFigure times the weapon's kick from
  // lastFireTime.
  ++shotsFired;
  lastFireTime = Time::time();
  if (AudioSource* sound = fireFx.get()) sound->PlayOneShot(sound->clip);
  if (muzzleFlash) muzzleFlash->SetActive(true);

  // The nearest hit that is not the shooter itself; of the triggers only the player's lean
  // collider stops a shot (a leaning player can be hit where he leans out).
  std::optional<ShotHit> result;
  // The loop ends at the first accepted hit, so it relies on hits arriving nearest first. Triggers
  // must be collected for the lean collider to appear at all.
  for (const RaycastHit& h : Physics::RaycastAll(origin, dir, range, npcShotMask(), QueryTriggerInteraction::Collide)) {
    if (!h.collider) continue;
    GameObject& hitObject = h.collider->gameObject();
    if (hitObject.transform().IsChildOf(transform())) continue;
    PlayerCharacter* player = hitObject.GetComponentInParent<PlayerCharacter>();
    if (h.collider->isTrigger && !player) continue;
    result = ShotHit{&hitObject, h.point, h.distance};
    if (player) player->ApplyDamage(damage, &transform());
    else DealShotDamage(hitObject, damage, &transform());
    break;
  }
  return result;
}

SH_REFLECT(NpcAttack) {
  cls.field("damage", &NpcAttack::damage);
  cls.field("range", &NpcAttack::range);
  cls.field("inaccuracy", &NpcAttack::inaccuracy);
  cls.field("shotsFired", &NpcAttack::shotsFired);
  cls.field("lastFireTime", &NpcAttack::lastFireTime);
}

}  // namespace sh
