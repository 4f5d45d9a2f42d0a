#pragma once
// Builders of the menu scenes. The title scene is first in the build order and opens the main
// menu; the main menu's loading bar opens the scene after it, the gameplay scene.
namespace sh {
void BuildTitleScene();
void BuildMainMenuScene();
void BuildSplashScene();
void BuildLevelSelectionScene();
}  // namespace sh
