/*
 * Takes a character from its first hit to the removal of its body. ApplyDamage records the hit,
 * lets an AI react through Retaliate, subtracts the damage and calls Die at zero hit points. Die
 * sets dead before starting DeathRoutine, so later hits stop early and cannot start it again. The
 * routine runs the game's hook first, then shuts the agent down, plays its death animation and
 * schedules removal.
 */
#include "platform/kit/CharacterDamage.h"

#include <cmath>

#include "npc/AI.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/animation/Animator.h"
#include "platform/kit/NpcRegistry.h"
#include "platform/kit/NpcSpawner.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/PlayerWeapons.h"
#include "platform/kit/ShotQuery.h"

namespace sh {

CharacterDamage::Hooks CharacterDamage::hooks;
int CharacterDamage::Soldierdie = 0;
Ref<CharacterDamage> CharacterDamage::instance;

namespace {
// The player's body or one of the player's weapons.
bool isPlayer(const Transform& t) {
  return t.gameObject().GetComponentInParent<PlayerCharacter>() || t.gameObject().GetComponentInParent<PlayerWeapons>();
}
}  // namespace

void CharacterDamage::Awake() {
  if (!instance) instance = this;
  initialHitPoints = hitPoints;
}

void CharacterDamage::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void CharacterDamage::ApplyDamage(float damage, Transform* attacker, bool explosion) {
  if (!std::isfinite(damage) || damage <= 0.0f) return;
  // Stamped before the dead check, so hits on a body still count as the latest hit.
  lastHitTime = Time::time();
  if (dead) return;
  lastAttacker = attacker;
  lastHitByExplosion = explosion;
  if (AI* ai = GetComponent<AI>()) {
    ai->attackedTime = Time::time();
    // Compares the hit points left before this hit. From 100, a first hit of 40 does not provoke
    // the agent; the second finds 60, below 65, and does.
    if (attacker && !explosion && hitPoints < initialHitPoints * 0.65f && !ai->damaged && !ai->huntPlayer)
      Retaliate(*attacker);
    // A hit of 20 from the player behind the agent becomes 30 at the default factor of 1.5.
    if (ai->playerIsBehind && attacker && isPlayer(*attacker) && std::isfinite(behindDamageFactor) && behindDamageFactor > 0.0f)
      damage *= behindDamageFactor;
  }
  hitPoints -= damage;
  if (hitPoints <= 0.0f) Die();
}

// Needs an AI on this object, which ApplyDamage has checked. The early returns leave damaged
// false, so a later hit can try again.
void CharacterDamage::Retaliate(Transform& attacker) {
  AI& ai = *GetComponent<AI>();
  if (isPlayer(attacker)) {
    if (ai.ignoreFriendlyFire) return;
    ai.TargetPlayer();
    ai.playerAttacked = true;
    ai.TargetAIComponent = nullptr;
  } else {
    AI* other = attacker.gameObject().GetComponentInParent<AI>();
    if (!other || other == &ai || other->factionNum == ai.factionNum) return;
    ai.target = &other->transform();
    ai.TargetAIComponent = other;
    ai.targetEyeHeight = other->eyeHeight;
  }
  ai.damaged = true;
}

void CharacterDamage::Die() {
  dead = true;
  StartCoroutine(DeathRoutine());
}

// The kit's own steps: the body no longer takes shots and is removed after a while.
Routine CharacterDamage::DeathRoutine() {
  if (hooks.deathBegin) hooks.deathBegin(*this);
  // Die can be called with hit points left; they drop to 0 here, while a negative total is kept.
  hitPoints = std::min(hitPoints, 0.0f);
  if (AI* ai = GetComponent<AI>()) {
    if (NpcRegistry* registry = ai->NPCRegistryComponent ? ai->NPCRegistryComponent.get() : NpcRegistry::instance.get())
      registry->Unregister(*ai);
    if (ai->spawned && ai->NPCSpawnerComponent) ai->NPCSpawnerComponent->UnregisterSpawn(*ai);
    ai->StopBehaviour();
    Transform* model = ai->objectWithAnims ? ai->objectWithAnims.get() : &transform();
    if (Animator* animator = ai->useMecanim ? model->gameObject().GetComponent<Animator>() : nullptr) {
      // Clears the movement and attack flags first so they do not compete with the death state.
      for (const char* p : {"Idle", "Walk", "Run", "Attacking"}) animator->SetBool(p, false);
      if (animator->HasParameter("Dead")) animator->SetBool("Dead", true);
    } else if (Animation* clips = model->gameObject().GetComponent<Animation>()) {
      if (clips->state("death")) {
        clips->Stop();
        clips->Play("death");
      }
    }
  }
  StopTakingShots(gameObject());
  // If destruction was already requested, for instance by the hook, no second request is made.
  if (!gameObject().destroyRequested()) Destroy(&gameObject(), removeBodyDelay);
  co_return;
}

SH_REFLECT(CharacterDamage) {
  cls.field("hitPoints", &CharacterDamage::hitPoints);
  cls.field("initialHitPoints", &CharacterDamage::initialHitPoints);
  cls.field("behindDamageFactor", &CharacterDamage::behindDamageFactor);
  cls.field("lastHitTime", &CharacterDamage::lastHitTime);
  cls.field("dead", &CharacterDamage::dead);
  cls.field("trig", &CharacterDamage::trig);
  cls.field("removeBodyDelay", &CharacterDamage::removeBodyDelay);
  cls.staticField("Soldierdie", &CharacterDamage::Soldierdie);
  cls.method("Die", &CharacterDamage::Die);
}

}  // namespace sh
