#include "scenes/GameScenes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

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
  // What the first level's start builds comes first (the player's weapons: their shots, reloads
  // and empty clicks, and the footsteps), then every other sound; a few threads share the list.
  std::vector<std::function<void()>> jobs;
  const PlayerSetup player;
  for (const WeaponSetup& w : player.weapons) {
    jobs.push_back([name = w.name, reload = w.reloadTime] { ReloadSoundFor(name, reload); });
    jobs.push_back([name = w.name] { ProceduralSound::Make(WeaponPlanFor(name).shotSound); });
  }
  for (const char* first : {"empty click", "footstep"}) jobs.push_back([first] { ProceduralSound::Make(first); });
  for (const std::string& kind : ProceduralSound::kinds()) jobs.push_back([kind] { ProceduralSound::Make(kind); });
  auto work = [this, jobs = std::make_shared<std::vector<std::function<void()>>>(std::move(jobs))] {
    for (size_t i = next_++; i < jobs->size() && !stop_; i = next_++) (*jobs)[i]();
  };
  for (auto& thread : sounds_) thread = std::async(std::launch::async, work);
}

SceneContentAhead::~SceneContentAhead() {
  stop_ = true;
  for (auto& thread : sounds_) thread.wait();
}

}  // namespace sh
