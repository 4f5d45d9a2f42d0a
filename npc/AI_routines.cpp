// NPC agent: the behaviour routines. StandWatch and Patrol run one step every 0.3 s and hand
// over to AttackTarget while the NPC is alerted; AttackTarget chases, faces and engages the
// target and runs Shoot for each attack.
#include "npc/AI.h"

#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/navigation/NavMeshAgent.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Collider.h"
#include "platform/kit/NpcAttack.h"
#include "platform/kit/NpcRegistry.h"
#include "platform/kit/PlayerMovement.h"
#include "platform/kit/WaypointGroup.h"

namespace sh {
namespace {
constexpr float kStep = 0.3f;  // seconds between behaviour steps
}  // namespace

// The Idle flag waits until the attack and its two-second hold are over, so the idle pose does not
// cut into the attack animation.
void AI::StopAndIdle() {
  speedAmt = 0.0f;
  StopAgent();
  SetSpeed(0.0f);
  if (useMecanim) {
    if (attackFinished && attackTime < Time::time()) SetAnimatorBool("Idle", true);
    SetAnimatorBool("Walk", false);
    SetAnimatorBool("Run", false);
  } else {
    CrossFade("idle", 0.3f);
  }
}

// Being attacked widens the range sixfold for six seconds: an attackRange of 20 becomes 120. The
// sight check, the registry query and the give-up distance in AttackTarget all use the result.
void AI::UpdateRange() {
  attackRangeAmt = attackedTime + 6.0f > Time::time() ? 6.0f * attackRange : attackRange;
}

// Called on each watch or patrol step but does its work once. Until the player exists and is
// active, collisionState stays false and the next step tries again.
void AI::SwitchOffPlayerCollisions() {
  if (collisionState || !playerObj || !playerObj->activeInHierarchy()) return;
  CharacterController* capsule = FPSWalker ? FPSWalker->gameObject().GetComponent<CharacterController>() : nullptr;
  if (!capsule) return;
  for (const Ref<Collider>& c : colliders)
    if (c) Physics::IgnoreCollision(c.get(), capsule, true);
  collisionState = true;
}

// Called only on steps without an alert, so a search for the closest target does not disturb a
// fight in progress.
void AI::QueryRegistry() {
  if (NpcRegistry* r = NPCRegistryComponent.get())
    r->FindClosestTarget(gameObject(), *this, transform().position(), attackRangeAmt, factionNum);
}

// Sight counts only with a target still set, while a heard flag is enough by itself. If no target
// goes with it, AttackTarget clears the flags on entry.
bool AI::Alerted() const { return (target && targetVisible) || heardPlayer || heardTarget; }

// With pickNextDestDist at 3 the NPC stops within 3 units, runs beyond 6, and walks in between. It
// drops to a walk only two seconds after the last running step, which prevents flicker around the
// 6 unit mark. Without a player the distance is zero and it idles.
void AI::FollowPlayer() {
  Vec3 player = playerTransform ? playerTransform->position() : transform().position();
  float d = distance(transform().position(), player);
  if (playerTransform && d > pickNextDestDist) {
    float now = Time::time();
    if (d > 2.0f * pickNextDestDist) {
      speedAmt = runSpeed;
      lastRunTime = now;
    } else if (lastRunTime + 2.0f < now) {
      speedAmt = walkSpeed;
    }
    TravelToPoint(player);
    return;
  }
  StopAndIdle();
}

void AI::Voice(const std::vector<AudioClipRef>& clips, float volume) {
  AudioSource* fx = vocalFx.get();
  if (clips.empty() || !fx) return;
  const AudioClipRef& clip = clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))];
  fx->setVolume(volume);
  fx->setPitch(Random::Range(0.94f, 1.0f));
  fx->setSpatialBlend(1.0f);
  if (clip) {
    fx->clip = clip;
    fx->PlayOneShot(clip);
  }
  // Counts as a taunt even when the chosen entry is empty, so tauntDelay applies either way.
  lastTauntTime = Time::time();
}

// Holds the post at startPosition or follows the player. A fight is awaited, so this loop stands
// still until AttackTarget returns and then takes back the routine name.
Routine AI::StandWatch() {
  for (;;) {
    routine = "StandWatch";
    if (huntPlayer) {
      SpawnNPC();
      co_return;
    }
    UpdateRange();
    SwitchOffPlayerCollisions();
    CanSeeTarget();
    if (Alerted()) {
      co_await start(AttackTarget());
      routine = "StandWatch";
    } else {
      QueryRegistry();
    }
    // No walking for two seconds after a shot, the hold set by Shoot.
    if (attackTime < Time::time()) {
      float toPost = distance(transform().position(), startPosition);
      // An ordered move goes before following, even while followPlayer is set.
      if (!followPlayer || orderedMove) {
        if (toPost > pickNextDestDist) {
          speedAmt = orderedMove ? runSpeed : walkSpeed;
          TravelToPoint(startPosition);
        } else {
          StopAndIdle();  // holding the post, or ordered there while following
        }
      } else {
        FollowPlayer();
      }
    }
    co_await wait(kStep);
  }
}

Routine AI::Patrol() {
  for (;;) {
    routine = "Patrol";
    if (huntPlayer) {
      SpawnNPC();
      co_return;
    }
    WaypointGroup* group = waypointGroup.get();
    // PickNextWaypoint can return nullptr; the patrol then ends here on the next step and the NPC
    // stands watch.
    if (!curWayPoint || !group) {
      StartCoroutine(StandWatch(), "StandWatch");
      co_return;
    }
    Vec3 w = curWayPoint->position();
    float d = distance(transform().position(), w);
    int i = group->indexOf(curWayPoint.get());
    if (patrolOnce && i == group->count() - 1) {
      if (d < pickNextDestDist) {
        speedAmt = 0.0f;
        // StandWatch returns to startPosition, so the last waypoint must become the post or the
        // NPC would walk back to its old one.
        startPosition = w;
        StartCoroutine(StandWatch(), "StandWatch");
        co_return;
      }
    } else if (d < pickNextDestDist) {
      if (group->count() == 1) {
        speedAmt = 0.0f;
        startPosition = w;
        StartCoroutine(StandWatch(), "StandWatch");
        co_return;
      }
      // The step goes on with w, the point just reached; the new waypoint is used from the next
      // step on.
      curWayPoint = PickNextWaypoint(i);
      if (spawned) walkOnPatrol = true;
    }
    UpdateRange();
    SwitchOffPlayerCollisions();
    CanSeeTarget();
    if (Alerted()) {
      co_await start(AttackTarget());
      routine = "Patrol";
    } else {
      QueryRegistry();
      if (attackTime < Time::time()) {
        // Following and an ordered move each take over only when the other flag is off. With both
        // on or both off, the patrol goes on.
        if (!orderedMove && followPlayer) {
          FollowPlayer();
        } else if (orderedMove && !followPlayer) {
          if (distance(transform().position(), startPosition) > pickNextDestDist) {
            speedAmt = runSpeed;
            TravelToPoint(startPosition);
          } else {
            StopAndIdle();
            StartCoroutine(StandWatch(), "StandWatch");
            co_return;
          }
        } else {
          speedAmt = walkOnPatrol ? walkSpeed : runSpeed;
          TravelToPoint(w);
        }
      }
    }
    co_await wait(kStep);
  }
}

// Runs one step every 0.3 s until the target is lost, then returns to the StandWatch or Patrol
// that awaits it. The alert flags are cleared here, as otherwise the caller would come straight
// back.
Routine AI::AttackTarget() {
  for (;;) {
    routine = "AttackTarget";
    if (Time::timeSinceLevelLoad() < 1.0f) co_await wait(1.0f);
    if (!target || (TargetAIComponent && !TargetAIComponent->isActiveAndEnabled() && !huntPlayer)) {
      heardPlayer = false;
      heardTarget = false;
      damaged = false;
      TargetAIComponent = nullptr;
      timeout = 0.0f;
      routine = "none";
      co_return;
    }
    float now = Time::time();
    // A taunt waits until the alert sound has been played, unless there is none.
    if (now > lastTauntTime + tauntDelay && Random::value() < tauntChance && (alertTaunt || alertSnds.empty()) &&
        !tauntSnds.empty())
      Voice(tauntSnds, tauntVol);
    if (!alertTaunt && !alertSnds.empty()) {
      Voice(alertSnds, alertVol);
      alertTaunt = true;
    }
    float d = distance(transform().position(), target->position());
    if (huntPlayer) {
      target = playerTransform;
      speedAmt = runSpeed;
      if (playerTransform) TravelToPoint(playerTransform->position());
    } else {
      if (heardPlayer && (isPlayerTarget() || isLeanTarget())) {
        speedAmt = runSpeed;
        SearchTarget();
      }
      if (heardTarget) {
        speedAmt = runSpeed;
        SearchTarget();
      }
      if (d > attackRangeAmt) {
        // The heard flags stay set. If no new target turns up, the next entry finds none and
        // clears them.
        target = nullptr;
        speedAmt = walkSpeed;
        routine = "none";
        co_return;
      }
    }
    if (!target) {  // the hunter's player is gone: the next step ends the routine
      co_await wait(kStep);
      continue;
    }
    Transform* lean = leanTransform();
    // Must come before the turn below: it is the point StartTurn is given, and the aim is measured
    // against it.
    lastVisibleTargetPosition = pursueTarget && lean ? lean->position() : target->position() + target->up() * targetEyeHeight;
    CanSeeTarget();
    if (targetVisible) {
      // Each step with sight renews the six seconds. A target last seen at 10 s is searched for
      // until 16 s.
      timeout = Time::time() + 6.0f;
      if (d > shootRange) {
        if (!huntPlayer) SearchTarget();
      } else {
        if (!turning) StartTurn(lastVisibleTargetPosition, 20.0f, 2.0f, true);
        speedAmt = 0.0f;
        SetSpeed(0.0f);
        if (agent) agent->speed = 0.0f;
      }
      // Restores the running speed for the next travel order; the agent itself stays stopped until
      // then.
      speedAmt = runSpeed;
      Vec3 aim = lastVisibleTargetPosition - (transform().position() + transform().up() * eyeHeight);
      // Only the horizontal angle matters, so height does not prevent a shot. A target straight
      // above or below would leave a zero vector, which is taken as angle 0.
      aim.y = 0.0f;
      float a = aim == Vec3(0) ? 0.0f : angle(transform().forward(), aim);
      if (d < shootRange && a < shootAngle) {
        if (attackFinished) {
          // Awaited, so the chase and the sight checks pause until the attack is over.
          co_await start(Shoot());
          routine = "AttackTarget";
        } else {
          speedAmt = 0.0f;
          SetSpeed(0.0f);
          StopAgent();
        }
      }
    } else if (!huntPlayer && attackFinished) {
      if (timeout <= Time::time()) {
        heardTarget = false;
        heardPlayer = false;
        // Lets the alert sound play again at the next encounter.
        alertTaunt = false;
        speedAmt = 0.0f;
        SetSpeed(0.0f);
        StopAgent();
        target = nullptr;
        co_await next_frame();  // then the step's wait; the next step ends the routine
      } else {
        speedAmt = runSpeed;
        SetSpeed(runSpeed);
        SearchTarget();
      }
    }
    co_await wait(kStep);
  }
}

// While attackFinished is false, TravelToPoint and SearchTarget return at once, which keeps the
// NPC in place from the wind-up to the end of the pause after the shot.
Routine AI::Shoot() {
  routine = "Shoot";
  attackFinished = false;
  if (useMecanim) {
    SetAnimatorBool("Idle", false);
    SetAnimatorBool("Walk", false);
    SetAnimatorBool("Run", false);
    SetAnimatorBool("Attacking", true);
  } else {
    CrossFade("shoot", 0.3f);
  }
  speedAmt = 0.0f;
  SetSpeed(0.0f);
  StopAgent();
  co_await wait(delayShootTime);

  if (NpcAttack* attack = NPCAttackComponent.get()) attack->Fire();
  if (cancelAttackTaunt)
    if (AudioSource* fx = vocalFx.get()) fx->Stop();
  // Holds back walking in StandWatch and Patrol for two seconds, and lets NPCs that target this
  // one hear it.
  attackTime = Time::time() + 2.0f;
  if (useMecanim) {
    // With delayShootTime 0.25 and shotDuration 0.5, the pause lasts from 0.75 to 1.5 seconds. The
    // random part keeps several NPCs from firing in step.
    co_await wait(delayShootTime + Random::Range(shotDuration, shotDuration + 0.75f));
  } else {
    const AnimationState* clip = AnimationComponent ? AnimationComponent->state("shoot") : nullptr;
    // A missing clip adds no time, leaving the delay and the random pause.
    float length = clip ? clip->length : 0.0f;
    co_await wait(length + delayShootTime + Random::Range(shotDuration, shotDuration + randShotDelay));
  }
  attackFinished = true;
  if (useMecanim) SetAnimatorBool("Attacking", false);
}

}  // namespace sh
