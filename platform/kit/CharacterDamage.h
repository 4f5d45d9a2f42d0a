#pragma once
// The kit's character damage component of an NPC character: hit points, damage from an attacker
// or an explosion, the agent's reaction to hits (retaliation against the attacker), and a death
// routine whose first step the game supplies.
#include <functional>

#include "platform/engine/Engine.h"

namespace sh {

class CharacterDamage : public Component {
 public:
  struct Hooks {
    // At the beginning of the death routine, before the kit's own death steps.
    std::function<void(CharacterDamage&)> deathBegin;
  };
  static Hooks hooks;

  // Added by the game: NPC deaths counted since the last completion of an NPC-counter level, and
  // the first live component.
  static int Soldierdie;
  static Ref<CharacterDamage> instance;
  bool trig = false;  // this character's death has been counted

  float hitPoints = 100.0f;
  float initialHitPoints = 100.0f;  // taken from hitPoints at creation
  float lastHitTime = -1.0f;
  // An agent hit while its last sight check had the player behind it takes this much more.
  float behindDamageFactor = 1.5f;
  bool dead = false;
  float removeBodyDelay = 3.0f;  // seconds from death until the body is removed
  bool lastHitByExplosion = false;
  Ref<Transform> lastAttacker;

  void Awake() override;
  void OnDestroy() override;
  // Damage that is not a positive finite number changes nothing; the death routine runs once,
  // when hit points reach 0. On an NPC agent a hit also marks the agent as attacked and, once its
  // hit points are below 65% of their initial value, turns it against its attacker (the player,
  // unless it ignores friendly fire, or an agent of another faction).
  void ApplyDamage(float damage, Transform* attacker = nullptr, bool explosion = false);
  // Runs the death routine (again, if asked twice).
  void Die();

 protected:
  Routine DeathRoutine();

 private:
  void Retaliate(Transform& attacker);
};

}  // namespace sh
