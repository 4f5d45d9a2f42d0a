#pragma once
// The gameplay HUD's guidance: the player's health bar, the health bar of the animal aimed at,
// the kill tally's picture, and per level the waypoint marker over the herd the hunt is after
// and the screen marker of the level's lion spawn.
#include "platform/engine/Engine.h"

namespace sh {

struct LevelContent;
class ScreenMarkerManager;

// The radar on the player (its centre) with a red disc per animal, and its corner view turning
// with `view`.
void BuildRadar(GameObject& player, GameObject& view);
// The dialogue box under the canvas with the first-run introduction, and a "?" button on each
// level's counter that opens the level's briefing again.
void BuildDialogueBox(GameObject& canvas);
void BuildLevelBriefing(int index, const LevelContent& content, GameObject& counter);
// Builds the displays under `hud`; `view` is the player's camera object.
void BuildHudDisplays(GameObject& hud, GameObject& view);
// The screen-marker manager of the gameplay scene, one marker per level added by BuildLevelGuidance.
ScreenMarkerManager& BuildLevelMarkers(GameObject& hud);
// The level's goal (its first herd's centre) with the waypoint marker over it, and the level's
// entry in the manager's list.
void BuildLevelGuidance(const LevelContent& content, GameObject& root, GameObject& hud, ScreenMarkerManager& markers);

}  // namespace sh
