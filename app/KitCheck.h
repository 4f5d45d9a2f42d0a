#pragma once
// A small scene for console scripts that check the shooter kit and the packages on their own:
// the player rig, a few animals of each temper, a marker manager and the touch panel.
// Registered in console mode only, after the game's scenes.
namespace sh {
void RegisterKitCheckScene();
}
