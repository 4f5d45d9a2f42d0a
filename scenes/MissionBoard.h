#pragma once
// The main menu's mission board: eight numbered tabs, each sliding in the panel that describes
// one level's hunt (what to kill, how many, the time), and a way back to the menu.
#include "platform/engine/Engine.h"

namespace sh {

GameObject& BuildMissionBoard(GameObject& parent, GameObject& returnTo);

}  // namespace sh
