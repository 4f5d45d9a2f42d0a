// The game's start-up for a benchmark: a clean engine, a memory store, the game's hooks and
// scenes, and the run's counters back at zero, so each benchmark starts as a new run would.
#pragma once

#include <cstdint>

#include "flow/LevelTrigger.h"
#include "flow/LevelTriggers.h"
#include "platform/adsdk/AdMediation.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/hooks.h"
#include "platform/kit/CharacterDamage.h"
#include "scenes/GameScenes.h"

namespace sh {

inline void freshGame(std::uint32_t seed) {
  Engine::reset();
  Prefs::UseMemory();
  Random::Seed(seed);
  AdMediation::Reset();
  InstallGameHooks();
  if (SceneManager::sceneCount() == 0) RegisterGameScenes();
  LevelTriggers::totaltarget = 0;
  LevelTrigger::lessSoldier = 0;
  CharacterDamage::Soldierdie = 0;
}

}  // namespace sh
