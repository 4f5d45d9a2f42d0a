#include "platform/kit/CharacterDamage.h"

#include <cmath>

#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/kit/ShotQuery.h"

namespace sh {

CharacterDamage::Hooks CharacterDamage::hooks;
int CharacterDamage::Soldierdie = 0;
Ref<CharacterDamage> CharacterDamage::instance;

void CharacterDamage::Awake() {
  if (!instance) instance = this;
}

void CharacterDamage::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void CharacterDamage::ApplyDamage(float damage, Transform* attacker, bool explosion) {
  if (!std::isfinite(damage) || damage <= 0.0f) return;
  lastHitTime = Time::time();
  if (dead) return;
  lastAttacker = attacker;
  lastHitByExplosion = explosion;
  hitPoints -= damage;
  if (hitPoints <= 0.0f) Die();
}

void CharacterDamage::Die() {
  dead = true;
  StartCoroutine(DeathRoutine());
}

// The kit's own steps: the body no longer takes shots and is removed after a while.
Routine CharacterDamage::DeathRoutine() {
  if (hooks.deathBegin) hooks.deathBegin(*this);
  hitPoints = std::min(hitPoints, 0.0f);
  StopTakingShots(gameObject());
  if (!gameObject().destroyRequested()) Destroy(&gameObject(), removeBodyDelay);
  co_return;
}

SH_REFLECT(CharacterDamage) {
  cls.field("hitPoints", &CharacterDamage::hitPoints);
  cls.field("lastHitTime", &CharacterDamage::lastHitTime);
  cls.field("dead", &CharacterDamage::dead);
  cls.field("trig", &CharacterDamage::trig);
  cls.field("removeBodyDelay", &CharacterDamage::removeBodyDelay);
  cls.staticField("Soldierdie", &CharacterDamage::Soldierdie);
  cls.method("Die", &CharacterDamage::Die);
}

}  // namespace sh
