#include "scenes/GameScenes.h"

#include "platform/engine/Scene.h"
#include "scenes/GamePlayScene.h"
#include "scenes/MainMenuScene.h"

namespace sh {

// The build order: the title and loading scenes load "the next scene" by index.
void RegisterGameScenes() {
  SceneManager::ClearRegistry();
  SceneManager::Register("Title", BuildTitleScene);
  SceneManager::Register("MainMenu", BuildMainMenuScene);
  SceneManager::Register("GamePlay", BuildGamePlayScene);
  SceneManager::Register("Splash", BuildSplashScene);
  SceneManager::Register("LevelSelection", BuildLevelSelectionScene);
}

}  // namespace sh
