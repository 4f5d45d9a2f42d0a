// NPC agent: perception. Hearing the player's shots and the target's attacks, tracking a leaning
// player, and the line-of-sight check that the behaviour routines run every step.
#include "npc/AI.h"

#include "platform/engine/Time.h"
#include "platform/engine/navigation/NavMeshAgent.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Collider.h"
#include "platform/kit/PlayerMovement.h"
#include "platform/kit/PlayerWeapons.h"
#include "platform/kit/Weapon.h"

namespace sh {

long AI::sightQueries = 0;

// Runs in a fixed order: drop a lost target, listen for the player, switch between the player and
// the leaning point, then test the line of sight. Many paths return early, so callers read the
// outcome from targetVisible and the heard flags.
void AI::CanSeeTarget() {
  float now = Time::time();
  // Settling time after a spawn.
  if (now < spawnTime + 1.0f) return;

  // Lost target.
  if ((TargetAIComponent && !TargetAIComponent->isActiveAndEnabled()) ||
      (target && !target->gameObject().activeInHierarchy())) {
    TargetAIComponent = nullptr;
    target = nullptr;
    targetVisible = false;
    heardTarget = false;
    return;
  }

  PlayerMovement* walker = FPSWalker.get();
  const CharacterController* capsule = walker ? walker->gameObject().GetComponent<CharacterController>() : nullptr;
  Transform* lean = leanTransform();
  if ((factionNum != 1 || playerAttacked) && capsule && playerTransform) {
    float d = distance(eyePoint(), playerTransform->position() + upVec * playerAimHeight());
    if (huntPlayer) {
      TargetPlayer();
    } else if (!heardPlayer) {
      // An NPC engaged with another NPC is not drawn away by the player's shots.
      bool targetFree = !target || isPlayerTarget() || isLeanTarget();
      Weapon* weapon = PlayerWeaponsComponent ? PlayerWeaponsComponent->CurrentWeapon() : nullptr;
      if (now > walker->dropTime + 2.5f && d < listenRange && targetFree && weapon) {
        WeaponBehaviorComponent = weapon;
        // A shot stays audible for two seconds after it starts, so behaviour steps 0.3 s apart do
        // not miss it.
        if (now < weapon->lastShotStart + 2.0f && !weapon->silent) {
          if (isLeanTarget()) {
            // The leaning point is aimed at directly, without an eye height on top.
            targetEyeHeight = 0.0f;
            pursueTarget = true;
          } else {
            TargetPlayer();
          }
          heardPlayer = true;
          // Hearing alone keeps the search going for six seconds; AttackTarget gives up once this
          // time has passed without sight.
          timeout = now + 6.0f;
          return;
        }
      }
    }
    if (d < attackRangeAmt) {
      float leanAmount = std::abs(walker->leanAmt);
      if (d > 2.0f && leanAmount > 0.1f && isPlayerTarget() && lean && (attackedTime + 6.0f > now || heardPlayer)) {
        target = lean;
        targetEyeHeight = 0.0f;
      }
      // Close up, or once the player stands nearly straight, the aim goes back from the leaning
      // point to the player.
      if ((d < 2.0f || leanAmount < 0.1f) && isLeanTarget()) TargetPlayer();
    }
  }

  // Sight.
  bool npcTarget = TargetAIComponent && TargetAIComponent->isActiveAndEnabled() && target;
  if (!(isPlayerTarget() || isLeanTarget() || npcTarget)) {
    targetVisible = false;
    return;
  }
  Vec3 eye = eyePoint();
  targetPos = target->position() + target->up() * targetEyeHeight;
  targetDistance = distance(eye, targetPos);
  targetDirection = normalizedOrZero(targetPos - eye);
  if (targetDistance > attackRangeAmt) {
    targetVisible = false;
    // Out of range counts as blocked, and no physics query is spent on it.
    sightBlocked = true;
    return;
  }
  // With an agent radius of 0.5 the sphere is 0.175 wide in radius for the player and 0.05 for the
  // leaning point. Another NPC is tested with a plain ray.
  float agentRadius = agent ? agent->radius : 0.5f;
  if (isPlayerTarget()) hits = Physics::SphereCastAll(eye, 0.35f * agentRadius, targetDirection, targetDistance, static_cast<unsigned>(searchMask));
  else if (isLeanTarget()) hits = Physics::SphereCastAll(eye, 0.1f * agentRadius, targetDirection, targetDistance, static_cast<unsigned>(searchMask));
  else hits = Physics::RaycastAll(eye, targetDirection, targetDistance, static_cast<unsigned>(searchMask));
  sightBlocked = false;
  ++sightQueries;

  // A calm NPC does not see a player behind it.
  if (!huntPlayer && timeout < now && attackedTime + 6.0f < now && isPlayerTarget() && !heardPlayer &&
      !(walker && walker->sprintActive) && glm::dot(targetDirection, transform().forward()) < -0.45f) {
    // The dot product limit of -0.45 means more than about 117 degrees away from the facing
    // direction.
    playerIsBehind = true;
    sightBlocked = true;
    targetVisible = false;
    return;
  }
  playerIsBehind = false;

  const Collider* leanCollider = walker && walker->leanCol ? walker->leanCol->GetComponent<Collider>() : nullptr;
  // An empty hit list leaves this false, so a line that meets nothing counts as a clear view. The
  // NPC's own colliders are passed over.
  bool blocked = false;
  for (const RaycastHit& h : hits) {
    if (!h.transform) continue;
    bool onTarget = h.transform->IsChildOf(*target) || (h.collider && h.collider->transform().IsChildOf(*target));
    bool onSelf = h.transform->IsChildOf(transform());
    if (!onTarget && !onSelf) {
      blocked = true;
      break;
    }
    // For a friendly NPC the player has not attacked, the player's capsule or leaning collider is
    // an obstacle in the line.
    if (factionNum == 1 && !playerAttacked && (h.collider == capsule || (leanCollider && h.collider == leanCollider))) {
      blocked = true;
      break;
    }
    if (onTarget) {
      attackHit = h;
      break;
    }
  }
  if (!blocked) {
    targetVisible = true;
    pursueTarget = isLeanTarget();
    return;
  }
  sightBlocked = true;
  // Shoot sets attackTime two seconds ahead, so a hidden NPC target can be heard for that long
  // after it fires, if it is within listenRange.
  if (TargetAIComponent && !huntPlayer && TargetAIComponent->attackTime > now &&
      distance(transform().position(), TargetAIComponent->transform().position()) < listenRange) {
    heardTarget = true;
    timeout = now + 6.0f;
  }
  targetVisible = false;
}

// Heads for the target's present position, even when it is out of sight. Without a usable target
// it zeroes timeout, which lets AttackTarget give up instead of waiting out the search.
void AI::SearchTarget() {
  if (!attackFinished) return;
  bool npcTarget = TargetAIComponent && TargetAIComponent->isActiveAndEnabled();
  if (!isPlayerTarget() && !isLeanTarget() && !npcTarget) {
    damaged = false;
    timeout = 0.0f;
    return;
  }
  if (huntPlayer || !target) return;
  speedAmt = runSpeed;
  TravelToPoint(target->position());
}

}  // namespace sh
