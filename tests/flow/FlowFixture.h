#pragma once
// A fresh world with the game's hooks installed, a fresh ads package and the game's scenes.
#include <algorithm>
#include <string>

#include "engine/EngineFixture.h"
#include "flow/LevelTrigger.h"
#include "flow/LevelTriggers.h"
#include "platform/kit/CharacterDamage.h"
#include "platform/adsdk/AdMediation.h"
#include "platform/hooks.h"
#include "scenes/GameScenes.h"

class FlowTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    sh::AdMediation::Reset();
    sh::InstallGameHooks();
    sh::RegisterGameScenes();
    // The counters that outlive scenes start as they do when the application starts.
    sh::LevelTriggers::totaltarget = 0;
    sh::LevelTrigger::lessSoldier = 0;
    sh::CharacterDamage::Soldierdie = 0;
  }
  void TearDown() override {
    EngineTest::TearDown();
    sh::AdMediation::Reset();
  }
  // Loads the gameplay scene for `level` (absent when nullopt) and runs its start steps.
  static void playLevel(std::optional<int> level) {
    if (level) sh::Prefs::SetInt("Level", *level);
    sh::SceneManager::LoadScene("GamePlay");
    frames(2);
  }
  static int adRequests(const std::string& request) {
    const auto& r = sh::AdMediation::Instance().requests();
    return static_cast<int>(std::count(r.begin(), r.end(), request));
  }
  static bool active(const std::string& name) {
    sh::GameObject* found = nullptr;
    sh::Engine::get().forEachObject([&](sh::GameObject& g) {
      if (g.name() == name) found = &g;
      return found == nullptr;
    });
    return found && found->activeInHierarchy();
  }
};
