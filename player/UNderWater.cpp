/*
 * Each physics step compares the player's side of the water surface with the stored flag and acts
 * only when they differ, so one dive applies the effects once.
 */
#include "player/UNderWater.h"

#include "flow/GameManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/kit/PlayerCharacter.h"

namespace sh {

// Replaces whatever colour was set before start.
void UNderWater::Start() { underWaterColour = Color{0.22f, 0.65f, 0.77f, 0.5f}; }

void UNderWater::FixedUpdate() {
  GameObject* player = GameManager::Instance ? GameManager::Instance->Player.get() : nullptr;
  if (!player) {
    if (!noPlayerLogged_) Log::Write("UNderWater on " + gameObject().name() + ": no player to watch");
    noPlayerLogged_ = true;
    return;
  }
  bool below = player->transform().position().y < waterLevel;
  if (below == isUnderWater) return;
  // If this object is still at 0.2 while the player is at -0.1 and the surface at 0, the flag
  // stays false and the next step tries again.
  isUnderWater = transform().position().y < waterLevel;
  if (isUnderWater) SetUnderwater();
}

void UNderWater::SetUnderwater() {
  Log::Write("UnderWater");
  RenderSettings::fogColor = underWaterColour;
  RenderSettings::fogDensity = kFogDensity;
  // With no kit player the damage is skipped, but the fog and sound still apply.
  if (PlayerCharacter* pc = PlayerCharacter::instance.get()) pc->ApplyDamage(kDamage, nullptr, false);
  if (AudioSource* source = GetComponent<AudioSource>()) source->PlayOneShot(soundClip);
}

SH_REFLECT(UNderWater) {
  cls.field("waterLevel", &UNderWater::waterLevel);
  cls.field("isUnderWater", &UNderWater::isUnderWater);
  cls.method("SetUnderwater", &UNderWater::SetUnderwater);
}

}  // namespace sh
