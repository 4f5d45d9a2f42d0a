#include "platform/kit/PlayerCharacter.h"

#include <cmath>

#include "platform/engine/Input.h"
#include "platform/engine/Reflection.h"

namespace sh {

Ref<PlayerCharacter> PlayerCharacter::instance;
PlayerCharacter::Hooks PlayerCharacter::hooks;

void PlayerCharacter::Awake() { instance = this; }

void PlayerCharacter::Update() {
  pauseInput = Input::GetButtonDown("pause");
  useInput = Input::GetButton("use");
  if (!useInput) pickUpButtonState = true;
  if (pauseInput && !menuDisplayed && hooks.pauseInput) hooks.pauseInput(*this);
  if (useInput && pickUpButtonState && hooks.useOnAimed)
    if (GameObject* aimed = AimedObject()) hooks.useOnAimed(*this, *aimed);
}

void PlayerCharacter::ApplyDamage(float damage, Transform* attacker, bool melee) {
  if (dead || !std::isfinite(damage) || damage <= 0.0f) return;
  hitPoints -= damage;
  if (hitPoints < 1.0f) {
    dead = true;
    StartCoroutine(Die(), "Die");
  }
}

void PlayerCharacter::Resume() {
  if (hooks.resume) hooks.resume(*this);
}

GameObject* PlayerCharacter::AimedObject(float range) const { return nullptr; }

Routine PlayerCharacter::Die() {
  hitPoints = 0.0f;
  if (hooks.death) hooks.death(*this);
  co_return;
}

SH_REFLECT(PlayerCharacter) {
  cls.field("hitPoints", &PlayerCharacter::hitPoints);
  cls.field("maximumHitPoints", &PlayerCharacter::maximumHitPoints);
  cls.field("dead", &PlayerCharacter::dead);
  cls.field("paused", &PlayerCharacter::paused);
  cls.field("menuDisplayed", &PlayerCharacter::menuDisplayed);
  cls.field("savedTimeScale", &PlayerCharacter::savedTimeScale);
  cls.method("Resume", &PlayerCharacter::Resume);
}

}  // namespace sh
