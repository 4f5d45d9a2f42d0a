// What a gameplay frame costs in the desktop renderer at each quality level: level 1 of the hunt
// in a 1280 x 720 window, the hunter standing at the spawn point; and a frame of 100 animals
// wandering in view at the lowest level. Needs a display; on a machine without a graphics card
// run it on a virtual one (xvfb-run -a), which renders in software.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/animals/Animal.h"
#include "platform/animals/AnimalPrefabs.h"
#include "platform/desktop/DesktopGame.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Renderer.h"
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

// The window with a clean engine and store, or none with the benchmark skipped saying why.
desktop::DesktopGame* freshWindow(benchmark::State& state) {
  std::string reason = "no window";
  desktop::DesktopGame* game = window(reason);
  if (!game) {
    state.SkipWithError(reason.c_str());
    return nullptr;
  }
  Engine::reset();
  Prefs::UseMemory();
  Input::Clear();
  return game;
}

// Frames as the benchmark asks, counted as frames a second, with the triangles a frame hands the
// driver (what a software renderer's time follows, whatever else loads the machine).
void drawFrames(benchmark::State& state, desktop::DesktopGame& game) {
  double triangles = 0;
  for (auto _ : state) {
    game.frame(1.0f / 60.0f);
    triangles += static_cast<double>(game.drawnTriangles());
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["triangles"] = benchmark::Counter(triangles, benchmark::Counter::kAvgIterations);
}

void BM_GameplayFrame(benchmark::State& state) {
  desktop::DesktopGame* game = freshWindow(state);
  if (!game) return;
  InstallGameHooks();
  RegisterGameScenes();
  Prefs::SetInt("Level", 1);
  SceneManager::LoadScene("GamePlay");
  for (int i = 0; i < 10; ++i) game->frame(1.0f / 60.0f);  // loaded, baked and drawn once
  QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)), true);
  state.SetLabel(QualitySettings::current().name);
  drawFrames(state, *game);
  SceneManager::ClearRegistry();
  Engine::reset();
}
BENCHMARK(BM_GameplayFrame)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (size_t i = 0; i < QualitySettings::levels().size(); ++i) b->Arg(static_cast<int>(i));
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// `count` animals of every kind wandering over open ground in front of the camera, under the
// afternoon sun, at the lowest quality level: what drawing and posing the animals costs.
void BM_AnimatedAnimalsFrame(benchmark::State& state) {
  desktop::DesktopGame* game = freshWindow(state);
  if (!game) return;
  Random::Seed(5);
  GameObject& ground = GameObject::Create("Ground");
  auto& plain = ground.AddComponent<MeshRenderer>();
  plain.mesh = MeshKind::Ground;
  plain.size = {400, 1, 400};
  plain.material.color = {0.55f, 0.5f, 0.3f, 1};
  GameObject& sun = GameObject::Create("Sun");
  sun.transform().setRotation(lookRotation(-glm::normalize(Vec3(-0.55f, 0.62f, -0.5f))));
  sun.AddComponent<Light>();
  GameObject& eye = GameObject::Create("Main Camera");
  eye.setTag("MainCamera");
  eye.transform().setPosition({0, 4, -14});
  eye.transform().setRotation(euler(10, 0, 0));
  eye.AddComponent<Camera>();
  const auto& kinds = AllAnimalKinds();
  int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    Vec3 at((static_cast<float>(i % 10) - 4.5f) * 3.6f, 0, 4.0f + static_cast<float>(i / 10) * 3.6f);
    Animal& a = *BuildAnimal(kinds[static_cast<size_t>(i) % kinds.size()], at, Random::Range(0.0f, 360.0f)).GetComponent<Animal>();
    a.wanderRadius = 3.0f;
    a.awarenessRange = 0.0f;
  }
  QualitySettings::SetQualityLevel(0, true);
  for (int i = 0; i < 30; ++i) game->frame(1.0f / 60.0f);  // drawn once, the herd under way
  state.SetLabel(std::to_string(count) + " animals, " + QualitySettings::current().name);
  drawFrames(state, *game);
  Engine::reset();
}
BENCHMARK(BM_AnimatedAnimalsFrame)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
