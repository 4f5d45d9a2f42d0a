#include "platform/hooks.h"

#include "flow/GameManager.h"
#include "platform/animals/Animal.h"
#include "platform/kit/CharacterDamage.h"
#include "platform/kit/PlayerCharacter.h"

namespace sh {

// | handler                               | added step                                   |
// |---------------------------------------|----------------------------------------------|
// | player per-frame step, pause input    | GameManager::PlayerPauseInput                |
// | player resume operation               | GameManager::PlayerResume                    |
// | player death routine                  | GameManager::PlayerDeath                     |
// | player use input on an aimed object   | (NPC commands)                               |
// | character-damage death routine        | (NPC counter)                                |
// | animal start / death handling         | (animal counter, lion spawner)               |
void InstallGameHooks() {
  RemoveGameHooks();
  PlayerCharacter::hooks.pauseInput = &GameManager::PlayerPauseInput;
  PlayerCharacter::hooks.resume = &GameManager::PlayerResume;
  PlayerCharacter::hooks.death = &GameManager::PlayerDeath;
}

void RemoveGameHooks() {
  PlayerCharacter::hooks = {};
  CharacterDamage::hooks = {};
  Animal::hooks = {};
}

}  // namespace sh
