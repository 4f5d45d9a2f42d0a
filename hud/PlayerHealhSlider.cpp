#include "hud/PlayerHealhSlider.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/kit/PlayerCharacter.h"

namespace sh {

void PlayerHealhSlider::Start() {
  if (PlayerCharacter* player = PlayerCharacter::instance.get()) SetHealth(player->hitPoints);
}

// The bar follows the hunter's hit points through the play, not only at the start.
void PlayerHealhSlider::Update() {
  PlayerCharacter* player = PlayerCharacter::instance.get();
  if (player && healthSlider && healthSlider->value() != player->hitPoints) SetHealth(player->hitPoints);
}

void PlayerHealhSlider::SetHealth(float health) {
  if (healthSlider) healthSlider->setValue(health);
}

SH_REFLECT(PlayerHealhSlider) { cls.method("SetHealth", &PlayerHealhSlider::SetHealth); }

}  // namespace sh
