// What a gameplay frame costs in the desktop renderer at each quality level: level 1 of the hunt
// in a 1280 x 720 window, the hunter standing at the spawn point. Needs a display; on a machine
// without a graphics card run it on a virtual one (xvfb-run -a), which renders in software.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/desktop/DesktopGame.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/hooks.h"
#include "scenes/GameScenes.h"

using namespace sh;

namespace {

desktop::DesktopGame* window(std::string& reason) {
  static desktop::DesktopGame game;
  static bool opened = false, tried = false;
  if (!tried) {
    tried = true;
    desktop::RunSettings settings;
    settings.width = 1280;
    settings.height = 720;
    opened = game.open(settings, reason);
  }
  return opened ? &game : nullptr;
}

void BM_GameplayFrame(benchmark::State& state) {
  std::string reason = "no window";
  desktop::DesktopGame* game = window(reason);
  if (!game) {
    state.SkipWithError(reason.c_str());
    return;
  }
  Engine::reset();
  Prefs::UseMemory();
  Input::Clear();
  InstallGameHooks();
  RegisterGameScenes();
  Prefs::SetInt("Level", 1);
  SceneManager::LoadScene("GamePlay");
  for (int i = 0; i < 10; ++i) game->frame(1.0f / 60.0f);  // loaded, baked and drawn once
  QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)), true);
  state.SetLabel(QualitySettings::current().name);
  for (auto _ : state) game->frame(1.0f / 60.0f);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  SceneManager::ClearRegistry();
  Engine::reset();
}
BENCHMARK(BM_GameplayFrame)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (size_t i = 0; i < QualitySettings::levels().size(); ++i) b->Arg(static_cast<int>(i));
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
