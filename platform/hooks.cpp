#include "platform/hooks.h"

#include "platform/animals/Animal.h"
#include "platform/kit/CharacterDamage.h"
#include "platform/kit/PlayerCharacter.h"

namespace sh {

// | handler                               | added step                                   |
// |---------------------------------------|----------------------------------------------|
// | player per-frame step, pause input    | (game manager)                               |
// | player resume operation               | (game manager)                               |
// | player death routine                  | (game manager)                               |
// | player use input on an aimed object   | (NPC commands)                               |
// | character-damage death routine        | (NPC counter)                                |
// | animal start / death handling         | (animal counter, lion spawner)               |
void InstallGameHooks() {
  RemoveGameHooks();
}

void RemoveGameHooks() {
  PlayerCharacter::hooks = {};
  CharacterDamage::hooks = {};
  Animal::hooks = {};
}

}  // namespace sh
