// NPC agent: movement and orientation. Where the navigation agent goes and how fast, the next
// waypoint of a patrol, turning toward a point, the model's yaw and the footsteps.
#include "npc/AI.h"

#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/navigation/NavMeshAgent.h"
#include "platform/kit/PlayerMovement.h"
#include "platform/kit/WaypointGroup.h"

namespace sh {

// Does nothing during an attack, so the stop made by Shoot holds until attackFinished is set
// again. Callers must set speedAmt first, since it is handed to both the agent and SetSpeed here.
void AI::TravelToPoint(const Vec3& position) {
  if (!attackFinished || !isFinite(position)) return;
  NavMeshAgent* a = agent.get();
  if (!a) return;
  a->SetDestination(position);
  a->isStopped = false;
  a->speed = speedAmt;
  SetSpeed(speedAmt);
}

// Takes the index of the current waypoint and walks the group to and fro, with countBackwards
// keeping the direction between calls. Three filled entries starting at 0 give 1, 2, 1, 0, 1. The
// 2 * n tries span a full sweep both ways, so nullptr means that no usable entry was found.
Transform* AI::PickNextWaypoint(int i) {
  WaypointGroup* group = waypointGroup.get();
  if (!group) return nullptr;
  int n = group->count();
  if (n < 2) return group->at(0);
  // Empty entries are stepped over in the direction of travel; the ends still turn it around.
  for (int tries = 0; tries < 2 * n; ++tries) {
    if (countBackwards) {
      if (i != 0) {
        i = i - 1;
      } else {
        countBackwards = false;
        i = 1;
      }
    } else if (i < n - 1) {
      i = i + 1;
    } else {
      countBackwards = true;
      i = i - 1;
    }
    if (Transform* w = group->at(i)) return w;
  }
  return nullptr;
}

// A stopped routine never reaches its own last lines, so turning is cleared here for it. Stopping
// the old turn first keeps two of them from writing the rotation in the same frame.
void AI::StartTurn(const Vec3& position, float rotationSpeed, float turnTimer, bool attacking) {
  StopCoroutine("RotateTowards");
  turning = false;
  StartCoroutine(RotateTowards(position, rotationSpeed, turnTimer, attacking), "RotateTowards");
}

// The position is taken by value because the routine outlives the caller's argument.
Routine AI::RotateTowards(Vec3 position, float rotationSpeed, float turnTimer, bool attacking) {
  float startTime = Time::time();
  SetSpeed(0.0f);
  StopAgent();
  while (Time::time() < startTime + turnTimer && !cancelRotate) {
    turning = true;
    Vec3 p;
    if (pursueTarget) {
      if (Transform* lean = leanTransform()) position = lean->position();
      p = lastVisibleTargetPosition;
    } else {
      if (target && attacking && (isPlayerTarget() || (TargetAIComponent && TargetAIComponent->isActiveAndEnabled())))
        p = target->position() + target->up() * targetEyeHeight;
      else
        p = position;
      lastVisibleTargetPosition = p;
    }
    Vec3 v = p - transform().position();
    if (v.x == 0.0f || v.z == 0.0f) break;
    Quat goal = lookRotation(Vec3(v.x, 0.0f, v.z));
    // The speed is a share of the remaining angle per second: 10 at a frame time of 0.02 s covers
    // a fifth of what is left.
    Quat turned = slerp(transform().rotation(), goal, rotationSpeed * Time::deltaTime());
    // Keeps the yaw alone, so the body stays upright.
    transform().setRotation(euler(0.0f, eulerAngles(turned).y, 0.0f));
    co_await next_frame();
  }
  cancelRotate = false;
  turning = false;
}

Routine AI::UpdateModelYaw() {
  for (;;) {
    float goal = stepInterval > 0.0f ? movingYaw : idleYaw;
    // At 180 degrees per second, a change of 90 degrees takes half a second.
    yawAmt = moveTowards(yawAmt, goal, 180.0f * Time::deltaTime());
    if (objectWithAnims) objectWithAnims->setLocalRotation(euler(0.0f, yawAmt, 0.0f));
    co_await next_frame();
  }
}

Routine AI::PlayFootSteps() {
  for (;;) {
    if (!footSteps.empty() && stepInterval > 0.0f)
      if (AudioSource* fx = footstepsFx.get()) {
        fx->setPitch(1.0f);
        fx->setVolume(footStepVol);
        const AudioClipRef& clip = footSteps[static_cast<size_t>(Random::Range(0, static_cast<int>(footSteps.size())))];
        if (clip) fx->PlayOneShot(clip);
      }
    // A standing NPC is polled every frame, so the first step sounds as soon as it moves.
    if (stepInterval > 0.0f) co_await wait(stepInterval);
    else co_await next_frame();
  }
}

}  // namespace sh
