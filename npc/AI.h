#pragma once
// The NPC agent: one non-player character that stands watch at a post, patrols a waypoint group,
// follows the player, hunts the player, perceives targets by sight and hearing, chases them over
// the navigation mesh and attacks them. Its fields are the shared state of the kit's NPC
// registry, attack, damage and spawner components.
//
// Sources: AI.cpp (set-up, SpawnNPC, SetSpeed, orders), AI_perception.cpp (CanSeeTarget,
// SearchTarget), AI_routines.cpp (StandWatch, Patrol, AttackTarget, Shoot), AI_movement.cpp
// (TravelToPoint, PickNextWaypoint, RotateTowards, UpdateModelYaw, PlayFootSteps),
// AI_commands.cpp (CommandNPC), AI_gizmos.cpp (the perception aids of the debug view).
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/physics/Physics.h"

namespace sh {

class Animation;
class Animator;
class AudioSource;
class CharacterDamage;
class Collider;
class NavMeshAgent;
class NpcAttack;
class NpcRegistry;
class NpcSpawner;
class PlayerCharacter;
class PlayerMovement;
class PlayerWeapons;
class WaypointGroup;
class Weapon;

class AI : public Component {
 public:
  // Layers an NPC's sight tests: Default, Player, Ground, Animal and NPC (mask 1059841).
  static constexpr int kSearchMask = (1 << 0) | (1 << 10) | (1 << 11) | (1 << 13) | (1 << 20);

  bool spawned = false;
  Ref<GameObject> playerObj;
  Ref<Transform> playerTransform;
  Ref<GameObject> NPCMgrObj;
  Ref<GameObject> weaponObj;
  Ref<PlayerMovement> FPSWalker;
  Ref<NpcAttack> NPCAttackComponent;
  Ref<PlayerWeapons> PlayerWeaponsComponent;
  Ref<Weapon> WeaponBehaviorComponent;
  Ref<CharacterDamage> TargetCharacterDamageComponent;
  Ref<CharacterDamage> CharacterDamageComponent;
  Ref<NpcSpawner> NPCSpawnerComponent;
  Ref<NpcRegistry> NPCRegistryComponent;
  Ref<AI> TargetAIComponent;
  Ref<NavMeshAgent> agent;
  std::vector<Ref<Collider>> colliders;
  bool collisionState = false;
  Ref<Animation> AnimationComponent;
  Ref<Animator> AnimatorComponent;
  float animSpeed = 0.0f;
  bool useMecanim = false;
  bool recycleNpcObjOnDeath = false;
  Ref<Transform> objectWithAnims;
  float randomSpawnChance = 1.0f;
  float runSpeed = 6.0f;
  float walkSpeed = 1.0f;
  float walkAnimSpeed = 1.0f;
  float runAnimSpeed = 1.0f;
  float speedAmt = 1.0f;
  float lastRunTime = 0.0f;
  float idleYaw = 0.0f;
  float movingYaw = 0.0f;
  float yawAmt = 0.0f;
  int factionNum = 1;
  bool ignoreFriendlyFire = false;
  bool playerAttacked = false;
  float attackedTime = 0.0f;
  Ref<Transform> myTransform;
  Vec3 upVec{0};
  bool huntPlayer = false;
  bool patrolOnce = false;
  bool walkOnPatrol = true;
  Ref<Transform> curWayPoint;
  Ref<WaypointGroup> waypointGroup;
  int firstWaypoint = 1;
  bool standWatch = false;
  bool followPlayer = false;
  bool followOnUse = false;
  bool leadPlayer = false;
  bool orderedMove = false;
  bool playerFollow = false;
  float commandedTime = 0.0f;
  float talkedTime = 0.0f;
  bool countBackwards = false;
  float pickNextDestDist = 2.5f;
  Vec3 startPosition{0};
  float spawnTime = 0.0f;
  float vocalVol = 0.7f;
  AudioClipRef stayFx1, stayFx2, followFx1, followFx2, moveToFx1, moveToFx2, jokeFx, jokeFx2;
  int jokeActivate = 33;
  float jokePlaying = 0.0f;
  int jokeCount = 0;
  std::vector<AudioClipRef> tauntSnds;
  bool cancelAttackTaunt = false;
  float lastTauntTime = 0.0f;
  float tauntDelay = 2.0f;
  float tauntChance = 0.5f;
  float tauntVol = 0.7f;
  std::vector<AudioClipRef> alertSnds;
  float alertVol = 0.7f;
  bool alertTaunt = false;
  Ref<AudioSource> vocalFx;
  Ref<AudioSource> footstepsFx;
  std::vector<AudioClipRef> footSteps;
  float footStepVol = 0.5f;
  float walkStepTime = 1.0f;
  float runStepTime = 1.0f;
  float stepInterval = 0.0f;
  float stepTime = 0.0f;
  float shootRange = 15.0f;
  float attackRange = 30.0f;
  float listenRange = 30.0f;
  float shotDuration = 0.0f;
  float shootAnimSpeed = 1.0f;
  float attackRangeAmt = 30.0f;
  float sneakRangeMod = 0.4f;
  float shootAngle = 3.0f;
  float delayShootTime = 0.35f;
  float randShotDelay = 0.75f;
  float eyeHeight = 0.4f;
  bool drawDebugGizmos = false;
  Ref<Transform> target;
  bool targetVisible = false;
  float lastVisibleTime = 0.0f;
  Vec3 targetPos{0};
  float targetRadius = 0.0f;
  float attackTime = -16.0f;
  bool attackFinished = true;
  bool turning = false;
  bool cancelRotate = false;
  bool followed = false;
  float targetDistance = 0.0f;
  Vec3 targetDirection{0};
  std::vector<RaycastHit> hits;
  bool sightBlocked = false;
  bool playerIsBehind = false;
  float targetEyeHeight = 0.0f;
  bool pursueTarget = false;
  Vec3 lastVisibleTargetPosition{0};
  float timeout = 0.0f;
  bool heardPlayer = false;
  bool heardTarget = false;
  bool damaged = false;
  bool damagedState = false;
  float lastDamageTime = 0.0f;
  int searchMask = 0;
  RaycastHit attackHit;

  // Sight queries cast by all agents so far (diagnostics, benchmarks and tests).
  static long sightQueries;

  // The behaviour routine in force, for tools: "StandWatch", "Patrol", "AttackTarget", "Shoot"
  // or "none".
  std::string routine = "none";

  void OnEnable() override;
  void Start() override;
  void OnDrawGizmos() override;

  // Set-up and orders (AI.cpp).
  void SpawnNPC();
  void SetSpeed(float speed);
  void GoToPosition(const Vec3& position, bool runToPos);
  void ChangeFaction(int factionChange);

  // Perception (AI_perception.cpp).
  void CanSeeTarget();
  void SearchTarget();

  // Behaviour routines (AI_routines.cpp).
  Routine StandWatch();
  Routine Patrol();
  Routine AttackTarget();
  Routine Shoot();

  // Movement and orientation (AI_movement.cpp).
  void TravelToPoint(const Vec3& position);
  Transform* PickNextWaypoint(int curWaypointNumber);
  Routine RotateTowards(Vec3 position, float rotationSpeed, float turnTimer, bool attacking);
  Routine UpdateModelYaw();
  Routine PlayFootSteps();
  // Stops a running turn by name and starts a new one; callers check `turning` first.
  void StartTurn(const Vec3& position, float rotationSpeed, float turnTimer, bool attacking);

  // Player commands (AI_commands.cpp): the use of this NPC by the player.
  void CommandNPC();
  // The NPC the player may command through the aimed object (a body part or the NPC itself):
  // a friendly one that follows on use and is enabled; nullptr otherwise.
  static AI* Commandable(GameObject& aimed);
  // The step the game adds to the player's use input on an aimed object.
  static void PlayerUse(PlayerCharacter& player, GameObject& aimed);
  // A joke line is still being heard.
  bool jokeIsPlaying() const;

  // The player's aim height: a quarter of the height of the player's capsule.
  float playerAimHeight() const;
  // Makes the player the target (`target` and `targetEyeHeight`).
  void TargetPlayer();
  // The lean object's placement of the player's movement component, or nullptr.
  Transform* leanTransform() const;
  // The eye point: the NPC's position raised by `eyeHeight` along the world up.
  Vec3 eyePoint() const;
  // The NPC is dead or was removed: its routines and agent stop for good (the kit's damage
  // component calls it at death).
  void StopBehaviour();

 private:
  // Takes the player object, its placement, weapons and movement component through the main
  // camera's camera controller.
  void LookUpPlayer();
  // Cross-fades the clip player to a clip (no-op without a clip player).
  void CrossFade(const std::string& clip, float fade = -1.0f);
  void SetAnimatorBool(const char* name, bool value);
  // "Stop and idle" of the behaviour routines.
  void StopAndIdle();
  // Widens the perception range for 6 s after a hit.
  void UpdateRange();
  // Tells the physics engine to ignore collisions between the NPC and the player's capsule.
  void SwitchOffPlayerCollisions();
  void QueryRegistry();
  bool Alerted() const;
  // Follows the player (the movement steps shared by StandWatch and Patrol).
  void FollowPlayer();
  void StopAgent();
  // Plays an order's or a joke's line on the voice emitter (nothing for an unset clip).
  void VoiceLine(const AudioClipRef& clip);
  // Plays a taunt or alert line (voice rule).
  void Voice(const std::vector<AudioClipRef>& clips, float volume);
  // Writes a line once per NPC for a set-up fault, so that a broken NPC does not flood the log.
  void ReportOnce(const std::string& line);
  bool isPlayerTarget() const;
  bool isLeanTarget() const;

  std::vector<std::string> reported_;
};

}  // namespace sh
