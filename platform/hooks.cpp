#include "platform/hooks.h"

#include "flow/GameManager.h"
#include "flow/LevelTrigger.h"
#include "flow/LevelTriggers.h"
#include "hud/LevelMarkers.h"
#include "npc/AI.h"
#include "platform/animals/Animal.h"
#include "platform/kit/CharacterDamage.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/markers/ScreenMarkerManager.h"

namespace sh {

// | handler                               | added step                                   |
// |---------------------------------------|----------------------------------------------|
// | player per-frame step, pause input    | GameManager::PlayerPauseInput                |
// | player resume operation               | GameManager::PlayerResume                    |
// | player death routine                  | GameManager::PlayerDeath                     |
// | player use input on an aimed object   | AI::PlayerUse (CommandNPC)                   |
// | character-damage death routine        | LevelTrigger::CharacterDeath                 |
// | animal death handling                 | LevelTriggers::AnimalDeath (counter, lions)  |
// | screen-marker manager creation        | ShowOnlyLevelMarker                          |
void InstallGameHooks() {
  RemoveGameHooks();
  PlayerCharacter::hooks.pauseInput = &GameManager::PlayerPauseInput;
  PlayerCharacter::hooks.resume = &GameManager::PlayerResume;
  PlayerCharacter::hooks.death = &GameManager::PlayerDeath;
  PlayerCharacter::hooks.useOnAimed = &AI::PlayerUse;
  CharacterDamage::hooks.deathBegin = &LevelTrigger::CharacterDeath;
  Animal::hooks.death = &LevelTriggers::AnimalDeath;
  ScreenMarkerManager::hooks.created = &ShowOnlyLevelMarker;
}

void RemoveGameHooks() {
  PlayerCharacter::hooks = {};
  CharacterDamage::hooks = {};
  Animal::hooks = {};
  ScreenMarkerManager::hooks = {};
}

}  // namespace sh
