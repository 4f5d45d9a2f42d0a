// NPC agent: set-up when the NPC is enabled and started, the choice of its first behaviour,
// the speed-to-animation mapping, and the orders the kit gives it.
#include "npc/AI.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/navigation/NavMeshAgent.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Camera.h"
#include "platform/kit/CharacterDamage.h"
#include "platform/kit/NpcAttack.h"
#include "platform/kit/NpcRegistry.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/PlayerMovement.h"
#include "platform/kit/PlayerWeapons.h"
#include "platform/kit/WaypointGroup.h"
#include "player/CameraControl.h"

namespace sh {
namespace {
// Adds a fully positional emitter that stays silent until told to play. Sound falls off linearly
// up to 10 units, and with no Doppler the NPC's movement does not bend the pitch.
AudioSource& addEmitter(GameObject& g, float volume) {
  AudioSource& s = g.AddComponent<AudioSource>();
  s.playOnAwake = false;
  s.setVolume(volume);
  s.setSpatialBlend(1.0f);
  s.setPitch(1.0f);
  s.dopplerLevel = 0.0f;
  s.bypassEffects = s.bypassListenerEffects = s.bypassReverbZones = true;
  s.maxDistance = 10.0f;
  s.rolloffMode = AudioRolloffMode::Linear;
  return s;
}
}  // namespace

// Compares whole lines, so two different faults of one NPC are both logged while a repeat of
// either is dropped. The list is not cleared on enabling, so a re-enabled NPC does not report the
// same fault again.
void AI::ReportOnce(const std::string& line) {
  if (std::find(reported_.begin(), reported_.end(), line) != reported_.end()) return;
  reported_.push_back(line);
  Log::Write(line);
}

// Walks from the main camera to its control and from there to the player and weapons. A missing
// link leaves null in the fields that depend on it, replacing what an earlier call found, so users
// of these fields must check them.
void AI::LookUpPlayer() {
  Camera* view = Camera::main();
  CameraControl* control = view ? view->GetComponent<CameraControl>() : nullptr;
  GameObject* player = control ? control->playerObj.get() : nullptr;
  GameObject* weapons = control ? control->weaponObj.get() : nullptr;
  // The controller takes the weapon root from the player at its start, which may come after ours.
  if (!weapons && player)
    if (PlayerCharacter* pc = player->GetComponent<PlayerCharacter>()) weapons = pc->weaponObj.get();
  playerObj = player;
  playerTransform = player ? &player->transform() : nullptr;
  PlayerWeapons* w = nullptr;
  if (weapons) {
    // The weapons component may sit on the weapon root itself or below it; the root is tried
    // first.
    w = weapons->GetComponent<PlayerWeapons>();
    if (!w) w = weapons->GetComponentInChildren<PlayerWeapons>(true);
  }
  PlayerWeaponsComponent = w;
  FPSWalker = player ? player->GetComponent<PlayerMovement>() : nullptr;
  if (!control) ReportOnce("NPC " + gameObject().name() + ": no camera control on the main camera");
  else if (!player) ReportOnce("NPC " + gameObject().name() + ": the camera control names no player");
}

// Resets the per-life state, gathers the components and starts the first behaviour. The order
// matters: SpawnNPC reads the agent, the animation component and the player fields, so they are
// filled before it is called.
void AI::OnEnable() {
  myTransform = &transform();
  upVec = vec::up;
  attackedTime = -16.0f;
  timeout = 0.0f;
  startPosition = transform().position();
  // Puts the mark two clip lengths before time zero: a 4 s line gives -8.
  if (jokeFx) jokePlaying = -2.0f * jokeFx->length;
  collisionState = false;
  // A deactivation stops the routines wherever they were: no turn or attack is under way now.
  turning = false;
  attackFinished = true;

  footstepsFx = &addEmitter(gameObject(), footStepVol);
  vocalFx = &addEmitter(gameObject(), vocalVol);
  searchMask = kSearchMask;

  // Without a separate model the NPC's own transform serves as the model; SpawnNPC checks for this
  // case before it starts the yaw routine.
  if (!objectWithAnims) objectWithAnims = &transform();
  GameObject& model = objectWithAnims->gameObject();
  if (useMecanim) {
    AnimatorComponent = model.GetComponent<Animator>();
    if (!AnimatorComponent) ReportOnce("NPC " + gameObject().name() + ": no animator on its model");
  } else {
    AnimationComponent = model.GetComponent<Animation>();
    if (Animation* a = AnimationComponent.get()) {
      a->wrapMode = WrapMode::Loop;
      // The shot is the exception to the looping set just above: it plays through once and stops.
      if (AnimationState* s = a->state("shoot")) {
        s->wrapMode = WrapMode::Once;
        s->speed = shootAnimSpeed;
      }
      // Puts the base clips below the default layer 0, so that a clip on a higher layer plays over
      // them instead of blending with them.
      for (const char* clip : {"idle", "walk", "run"})
        if (AnimationState* s = a->state(clip)) s->layer = -1;
      if (AnimationState* s = a->state("walk")) s->speed = walkAnimSpeed;
      if (AnimationState* s = a->state("run")) s->speed = runAnimSpeed;
      // Halts whatever clip was already playing, so the cross-fade to idle further down starts
      // from a known state.
      a->Stop();
    } else {
      ReportOnce("NPC " + gameObject().name() + ": no clip player on its model");
    }
  }

  LookUpPlayer();
  NPCAttackComponent = GetComponent<NpcAttack>();
  CharacterDamageComponent = GetComponent<CharacterDamage>();
  agent = GetComponent<NavMeshAgent>();
  if (NavMeshAgent* a = agent.get()) {
    a->speed = runSpeed;
    a->acceleration = 60.0f;
  }

  // Cleared first, because enabling can happen more than once and would otherwise list the same
  // colliders again.
  colliders.clear();
  for (Collider* c : GetComponentsInChildren<Collider>()) colliders.emplace_back(c);
  attackRangeAmt = attackRange;

  if (useMecanim) {
    SetAnimatorBool("Idle", true);
    SetAnimatorBool("Walk", false);
    SetAnimatorBool("Run", false);
  } else {
    CrossFade("idle", 0.3f);
  }

  // With `spawned` set, enabling only prepares the NPC, and a behaviour starts once SpawnNPC is
  // called separately. Otherwise old routines are stopped first, so that two behaviours never
  // drive the agent together.
  if (!spawned) {
    StopAllCoroutines();
    routine = "none";
    SpawnNPC();
  }
}

void AI::Start() {
  GameObject* manager = GameObject::Find("NPC Manager");
  NPCMgrObj = manager;
  NPCRegistryComponent = manager ? manager->GetComponent<NpcRegistry>() : nullptr;
  // With a chance of 0.25 a draw of 0.6 removes the NPC and a draw of 0.1 keeps it. Enabling may
  // already have started routines, so they are stopped before the object is destroyed, and the
  // return keeps it out of the registry.
  if (Random::value() > randomSpawnChance) {
    StopBehaviour();
    Destroy(&gameObject());
    return;
  }
  if (NpcRegistry* r = NPCRegistryComponent.get()) r->Register(*this);
  else ReportOnce("NPC " + gameObject().name() + ": no \"NPC Manager\" with an NPC registry in the scene");
}

// Chooses one of three beginnings: hunting the player, standing watch or patrolling. Each failed
// precondition returns before any routine starts, which leaves the NPC idle with `spawnTime`
// unchanged.
void AI::SpawnNPC() {
  NavMeshAgent* a = agent.get();
  if (!a) {
    ReportOnce("NPC " + gameObject().name() + ": no navigation agent");
    return;
  }
  // Without its model's animation the NPC would slide about in one pose: it stands still.
  if (useMecanim ? !AnimatorComponent : !AnimationComponent) return;
  if (!a->isOnNavMesh()) {
    Log::Write("<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition NPC closer to navmesh.");
    return;
  }
  spawnTime = Time::time();
  StartCoroutine(PlayFootSteps(), "PlayFootSteps");
  if (objectWithAnims && objectWithAnims.get() != &transform()) StartCoroutine(UpdateModelYaw(), "UpdateModelYaw");

  if (huntPlayer) {
    // Looked up again because the player or its weapons may not have been ready when the NPC was
    // enabled.
    LookUpPlayer();
    factionNum = 2;
    if (playerTransform) {
      TargetPlayer();
      // Must follow TargetPlayer, which sets `targetEyeHeight`. The hunter thus starts with a last
      // known position although it has not seen the player yet.
      lastVisibleTargetPosition = target->position() + target->up() * targetEyeHeight;
    }
    // OnEnable copied the configured range into `attackRangeAmt` before this, so on a first set-up
    // that field still holds, say, 30 while `attackRange` becomes 2048.
    attackRange = 2048.0f;
    StartCoroutine(AttackTarget(), "AttackTarget");
    speedAmt = runSpeed;
    if (playerObj) TravelToPoint(playerObj->transform().position());
    return;
  }
  WaypointGroup* group = waypointGroup.get();
  // `firstWaypoint` counts from 1 and the group from 0: the default 1 asks for entry 0. A null
  // entry sends the NPC to stand watch.
  Transform* first = group ? group->at(firstWaypoint - 1) : nullptr;
  if (standWatch || !first) {
    // Having no group at all is a normal way to stand watch and is not reported; only a group that
    // lacks the requested waypoint is.
    if (group && !first && !standWatch)
      ReportOnce("NPC " + gameObject().name() + ": waypoint " + std::to_string(firstWaypoint) + " of its group is missing; it stands watch");
    TravelToPoint(startPosition);
    StartCoroutine(StandWatch(), "StandWatch");
    return;
  }
  curWayPoint = first;
  speedAmt = runSpeed;
  // Replaces the position stored at enabling, so the first waypoint is now the NPC's start
  // position.
  startPosition = first->position();
  TravelToPoint(startPosition);
  StartCoroutine(Patrol(), "Patrol");
}

void AI::CrossFade(const std::string& clip, float fade) {
  Animation* a = AnimationComponent.get();
  if (!a || useMecanim) return;
  // A negative fade, the default, leaves the fade time to the clip player.
  if (fade < 0.0f) a->CrossFade(clip);
  else a->CrossFade(clip, fade);
}

void AI::SetAnimatorBool(const char* name, bool value) {
  if (Animator* a = AnimatorComponent.get()) a->SetBool(name, value);
}

// Sets only the animation and the footstep interval; the agent's own speed is not touched. With
// `walkSpeed` 1, a speed of 6 runs and a speed of exactly 1 walks, but without a path both fall
// through to idle, so the NPC does not step on the spot.
void AI::SetSpeed(float speed) {
  bool path = agent && agent->hasPath();
  if (speed > walkSpeed && path) {
    if (useMecanim) {
      SetAnimatorBool("Run", true);
      SetAnimatorBool("Walk", false);
      SetAnimatorBool("Idle", false);
      SetAnimatorBool("Attacking", false);
    } else {
      CrossFade("run");
    }
    stepInterval = runStepTime;
  } else if (speed > 0.0f && path) {
    if (useMecanim) {
      SetAnimatorBool("Walk", true);
      SetAnimatorBool("Run", false);
      SetAnimatorBool("Idle", false);
      SetAnimatorBool("Attacking", false);
    } else {
      CrossFade("walk");
    }
    stepInterval = walkStepTime;
  } else {
    if (useMecanim) {
      // Idle waits until the attack has finished and `attackTime` has passed. Until then
      // "Attacking" is left as it is, so that standing still to attack does not cut the attack
      // animation short.
      if (attackFinished && attackTime < Time::time()) {
        SetAnimatorBool("Idle", true);
        SetAnimatorBool("Attacking", false);
      } else {
        SetAnimatorBool("Idle", false);
      }
      SetAnimatorBool("Walk", false);
      SetAnimatorBool("Run", false);
    } else {
      CrossFade("idle");
    }
    // A negative interval marks standing still, as opposed to the two step times above.
    stepInterval = -1.0f;
  }
}

// Only records the order: the position becomes the new `startPosition`, and `cancelRotate` is
// raised for a turn under way. No travel starts here. A position that is not finite is dropped
// before anything changes, so the previous order stands.
void AI::GoToPosition(const Vec3& position, bool runToPos) {
  if (!isFinite(position)) return;
  cancelRotate = true;
  orderedMove = runToPos;
  startPosition = position;
}

// Drops the target too, since it was picked under the old faction and may now be a friend.
void AI::ChangeFaction(int factionChange) {
  factionNum = factionChange;
  target = nullptr;
}

// Reads the capsule's height at the time of the call: 2.0 gives 0.5, and a missing movement
// component or capsule gives 0.
float AI::playerAimHeight() const {
  const PlayerMovement* m = FPSWalker.get();
  const CharacterController* capsule = m ? m->gameObject().GetComponent<CharacterController>() : nullptr;
  return capsule ? 0.25f * capsule->height : 0.0f;
}

// Relies on an earlier LookUpPlayer. Without a player the target becomes null and the height 0.
// The height is a copy, so a later change of the capsule shows only after another call.
void AI::TargetPlayer() {
  target = playerTransform;
  targetEyeHeight = playerAimHeight();
}

Transform* AI::leanTransform() const {
  const PlayerMovement* m = FPSWalker.get();
  return m && m->leanObj ? &m->leanObj->transform() : nullptr;
}

Vec3 AI::eyePoint() const { return transform().position() + upVec * eyeHeight; }

// The first test matters: with no target and no player both references are null and would compare
// equal.
bool AI::isPlayerTarget() const { return target && target == playerTransform; }

// Tests both sides for null for the same reason, as the player may have no lean object.
bool AI::isLeanTarget() const {
  Transform* lean = leanTransform();
  return target && lean && target.get() == lean;
}

// Only halts the agent; unlike StopBehaviour it neither resets the path nor disables the agent.
void AI::StopAgent() {
  if (NavMeshAgent* a = agent.get()) a->isStopped = true;
}

// Stopping the routines can cut a turn or an attack off before it resets its own flags, so they
// are reset by hand here. `stepInterval` goes to the standing value for the same reason.
void AI::StopBehaviour() {
  StopAllCoroutines();
  routine = "none";
  turning = false;
  attackFinished = true;
  stepInterval = -1.0f;
  if (NavMeshAgent* a = agent.get()) {
    // The agent is halted and its path dropped while it is still enabled; disabling comes last
    // because a disabled agent may not accept these calls.
    a->isStopped = true;
    a->ResetPath();
    a->setEnabled(false);
  }
  setEnabled(false);
}

// Exposes plain values and a few methods by name. Object references and sound clips are not bound
// here. The quoted names are separate from the C++ members, so renaming a member does not change
// the name that lookups use.
SH_REFLECT(AI) {
  cls.field("spawned", &AI::spawned);
  cls.field("useMecanim", &AI::useMecanim);
  cls.field("recycleNpcObjOnDeath", &AI::recycleNpcObjOnDeath);
  cls.field("randomSpawnChance", &AI::randomSpawnChance);
  cls.field("runSpeed", &AI::runSpeed);
  cls.field("walkSpeed", &AI::walkSpeed);
  cls.field("walkAnimSpeed", &AI::walkAnimSpeed);
  cls.field("runAnimSpeed", &AI::runAnimSpeed);
  cls.field("speedAmt", &AI::speedAmt);
  cls.field("idleYaw", &AI::idleYaw);
  cls.field("movingYaw", &AI::movingYaw);
  cls.field("yawAmt", &AI::yawAmt);
  cls.field("factionNum", &AI::factionNum);
  cls.field("ignoreFriendlyFire", &AI::ignoreFriendlyFire);
  cls.field("playerAttacked", &AI::playerAttacked);
  cls.field("attackedTime", &AI::attackedTime);
  cls.field("huntPlayer", &AI::huntPlayer);
  cls.field("patrolOnce", &AI::patrolOnce);
  cls.field("walkOnPatrol", &AI::walkOnPatrol);
  cls.field("firstWaypoint", &AI::firstWaypoint);
  cls.field("standWatch", &AI::standWatch);
  cls.field("followPlayer", &AI::followPlayer);
  cls.field("followOnUse", &AI::followOnUse);
  cls.field("leadPlayer", &AI::leadPlayer);
  cls.field("orderedMove", &AI::orderedMove);
  cls.field("playerFollow", &AI::playerFollow);
  cls.field("countBackwards", &AI::countBackwards);
  cls.field("pickNextDestDist", &AI::pickNextDestDist);
  cls.field("startPosition", &AI::startPosition);
  cls.field("spawnTime", &AI::spawnTime);
  cls.field("vocalVol", &AI::vocalVol);
  cls.field("jokeActivate", &AI::jokeActivate);
  cls.field("cancelAttackTaunt", &AI::cancelAttackTaunt);
  cls.field("tauntDelay", &AI::tauntDelay);
  cls.field("tauntChance", &AI::tauntChance);
  cls.field("tauntVol", &AI::tauntVol);
  cls.field("alertVol", &AI::alertVol);
  cls.field("footStepVol", &AI::footStepVol);
  cls.field("walkStepTime", &AI::walkStepTime);
  cls.field("runStepTime", &AI::runStepTime);
  cls.field("stepInterval", &AI::stepInterval);
  cls.field("shootRange", &AI::shootRange);
  cls.field("attackRange", &AI::attackRange);
  cls.field("listenRange", &AI::listenRange);
  cls.field("shotDuration", &AI::shotDuration);
  cls.field("shootAnimSpeed", &AI::shootAnimSpeed);
  cls.field("attackRangeAmt", &AI::attackRangeAmt);
  cls.field("sneakRangeMod", &AI::sneakRangeMod);
  cls.field("shootAngle", &AI::shootAngle);
  cls.field("delayShootTime", &AI::delayShootTime);
  cls.field("randShotDelay", &AI::randShotDelay);
  cls.field("eyeHeight", &AI::eyeHeight);
  cls.field("drawDebugGizmos", &AI::drawDebugGizmos);
  cls.field("targetVisible", &AI::targetVisible);
  cls.field("targetRadius", &AI::targetRadius);
  cls.field("attackTime", &AI::attackTime);
  cls.field("attackFinished", &AI::attackFinished);
  cls.field("turning", &AI::turning);
  cls.field("cancelRotate", &AI::cancelRotate);
  cls.field("followed", &AI::followed);
  cls.field("targetDistance", &AI::targetDistance);
  cls.field("sightBlocked", &AI::sightBlocked);
  cls.field("playerIsBehind", &AI::playerIsBehind);
  cls.field("targetEyeHeight", &AI::targetEyeHeight);
  cls.field("pursueTarget", &AI::pursueTarget);
  cls.field("lastVisibleTargetPosition", &AI::lastVisibleTargetPosition);
  cls.field("timeout", &AI::timeout);
  cls.field("heardPlayer", &AI::heardPlayer);
  cls.field("heardTarget", &AI::heardTarget);
  cls.field("damaged", &AI::damaged);
  cls.field("lastDamageTime", &AI::lastDamageTime);
  cls.field("searchMask", &AI::searchMask);
  cls.field("routine", &AI::routine);
  cls.method("SpawnNPC", &AI::SpawnNPC);
  cls.method("SetSpeed", &AI::SetSpeed);
  cls.method("ChangeFaction", &AI::ChangeFaction);
  cls.method("CommandNPC", &AI::CommandNPC);
  cls.field("commandedTime", &AI::commandedTime);
  cls.field("talkedTime", &AI::talkedTime);
  cls.field("jokeCount", &AI::jokeCount);
  cls.field("jokePlaying", &AI::jokePlaying);
}

}  // namespace sh
