#include "platform/animals/Animal.h"

#include <cmath>

#include "platform/engine/Reflection.h"

namespace sh {

Animal::Hooks Animal::hooks;

void Animal::Start() {
  hitPoints = startHitPoints;
  if (hooks.start) hooks.start(*this);
}

void Animal::ApplyDamage(float damage, Transform* attacker) {
  if (dead || !std::isfinite(damage) || damage <= 0.0f) return;
  hitPoints -= damage;
  if (hitPoints <= 0.0f) HandleDeath();
}

void Animal::HandleDeath() {
  if (dead) return;
  dead = true;
  if (hooks.death) hooks.death(*this);
  Destroy(&gameObject(), 3.0f);
}

SH_REFLECT(Animal) {
  cls.field("objectsTag", &Animal::objectsTag);
  cls.field("aiTag", &Animal::aiTag);
  cls.field("displayName", &Animal::displayName);
  cls.field("startHitPoints", &Animal::startHitPoints);
  cls.field("hitPoints", &Animal::hitPoints);
  cls.field("dead", &Animal::dead);
  cls.field("sound", &Animal::sound);
}

}  // namespace sh
