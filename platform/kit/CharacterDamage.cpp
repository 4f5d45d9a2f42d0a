#include "platform/kit/CharacterDamage.h"

#include <cmath>

#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"

namespace sh {

CharacterDamage::Hooks CharacterDamage::hooks;
int CharacterDamage::Soldierdie = 0;
Ref<CharacterDamage> CharacterDamage::instance;

void CharacterDamage::Awake() {
  if (!instance) instance = this;
}

void CharacterDamage::ApplyDamage(float damage, Transform* attacker, bool explosion) {
  if (!std::isfinite(damage) || damage <= 0.0f) return;
  lastHitTime = Time::time();
  if (dead) return;
  hitPoints -= damage;
  if (hitPoints <= 0.0f) Die();
}

void CharacterDamage::Die() {
  dead = true;
  StartCoroutine(DeathRoutine());
}

Routine CharacterDamage::DeathRoutine() {
  if (hooks.deathBegin) hooks.deathBegin(*this);
  Destroy(&gameObject(), 3.0f);
  co_return;
}

SH_REFLECT(CharacterDamage) {
  cls.field("hitPoints", &CharacterDamage::hitPoints);
  cls.field("dead", &CharacterDamage::dead);
  cls.field("trig", &CharacterDamage::trig);
  cls.staticField("Soldierdie", &CharacterDamage::Soldierdie);
  cls.method("Die", &CharacterDamage::Die);
}

}  // namespace sh
