#pragma once
// The level-selection panel shared by the main menu and the level-selection scene: a
// LevelSelection on the panel and one button per level of the content, `levels0`, `levels1`...
#include "platform/engine/Engine.h"

namespace sh {

class LevelSelection;

// Number of level buttons: one per level of the content.
int MenuLevelCount();
LevelSelection& buildLevelButtons(GameObject& panel, GameObject& loding, GameObject& playerPreferences);

}  // namespace sh
