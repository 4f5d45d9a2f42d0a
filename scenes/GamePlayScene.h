#pragma once
// The "GamePlay" scene: the player at the spawn point, the game manager with its five dialogs,
// the HUD, the touch-controls panel, and the content of every level from the content table.
namespace sh {
void BuildGamePlayScene();
}
