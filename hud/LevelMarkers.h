#pragma once
// The game's step in the screen-marker manager's creation: only the current level's marker may show.
namespace sh {
class ScreenMarkerManager;
// Reads "Level", logs "HUdManagerlevel N" and hides every marker but the level's own.
void ShowOnlyLevelMarker(ScreenMarkerManager& manager);
}  // namespace sh
