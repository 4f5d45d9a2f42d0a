#include "scenes/GameScenes.h"

#include "platform/engine/Scene.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/kit/Prefabs.h"
#include "platform/kit/WeaponModel.h"
#include "scenes/GamePlayScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/Terrain.h"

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

SceneContentAhead::SceneContentAhead(int storedLevel) {
  MakeLevelTerrainsAhead(storedLevel);
  sounds_ = std::async(std::launch::async, [this] {
    for (const std::string& kind : ProceduralSound::kinds()) {
      if (stop_) return;
      ProceduralSound::Make(kind);
    }
    for (const WeaponSetup& w : PlayerSetup{}.weapons) {
      if (stop_) return;
      ReloadSoundFor(w.name, w.reloadTime);
    }
  });
}

SceneContentAhead::~SceneContentAhead() {
  stop_ = true;
  sounds_.wait();
}

}  // namespace sh
