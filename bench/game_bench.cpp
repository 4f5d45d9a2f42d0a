// The game headless: a frame of the densest level, frames with 50 to 1000 of the package's
// animals wandering on open ground, and each level's scene load with its bake, first (nothing
// kept from an earlier bake) and cached (the retry of the same level).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "flow/LevelTrigger.h"
#include "flow/LevelTriggers.h"
#include "platform/adsdk/AdMediation.h"
#include "platform/animals/AnimalPrefabs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/navigation/NavMesh.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/render/Camera.h"
#include "platform/hooks.h"
#include "platform/kit/CharacterDamage.h"
#include "scenes/GameScenes.h"
#include "FreshGame.h"
#include "scenes/LevelContent.h"

namespace {

using namespace sh;

constexpr float kFrame = 1.0f / 60.0f;


// Loads the gameplay scene for a level and runs its first frame, where the mesh is baked.
void startLevel(int level) {
  Prefs::SetInt("Level", level);
  SceneManager::LoadScene("GamePlay");
  Engine::get().frame(kFrame);  // the load, at the end of this frame
  Engine::get().frame(kFrame);  // the starts: content on, the bake
}

int densestLevel() {
  const auto& table = LevelContentTable();
  int best = 0, most = -1;
  for (int i = 0; i < int(table.size()); ++i) {
    int count = 0;
    for (const auto& group : table[size_t(i)].animals) count += group.count;
    if (count > most) most = count, best = i;
  }
  return best;
}

// One frame of play at the level with the most animals, the hunter standing.
void DensestLevelFrame(benchmark::State& state) {
  freshGame(3);
  int level = densestLevel();
  startLevel(level);
  Time::setTimeScale(1.0f);  // level 0 would wait behind its starting panel
  for (int i = 0; i < 120; ++i) Engine::get().frame(kFrame);
  for (auto _ : state) Engine::get().frame(kFrame);
  state.SetLabel("level " + std::to_string(level));
  Engine::reset();
}
BENCHMARK(DensestLevelFrame)->Unit(benchmark::kMillisecond);

// `count` animals of the grazing kinds wandering on a 400 m square, a camera in the middle.
void AnimalsFrame(benchmark::State& state) {
  int count = int(state.range(0));
  Engine::reset();
  Prefs::UseMemory();
  Random::Seed(5);
  GameObject& ground = GameObject::Create("Ground");
  ground.transform().setPosition({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>().size = {400, 1, 400};
  GameObject& view = GameObject::Create("MainCamera");
  view.setTag("MainCamera");
  view.transform().setPosition({0, 2, 0});
  view.AddComponent<Camera>();
  NavBakeSettings saved = NavMesh::bakeSettings;
  NavMesh::bakeSettings.cellSize = 0.75f;
  NavMesh::bakeSettings.tileSize = 64;
  NavMesh::Bake();
  NavMesh::bakeSettings = saved;
  const AnimalKind kinds[] = {AnimalKind::Deer, AnimalKind::Zebra, AnimalKind::Wildebeest, AnimalKind::Impala,
                              AnimalKind::Buffalo};
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> spot(-190, 190), turn(0, 360);
  for (int i = 0; i < count; ++i) BuildAnimal(kinds[i % 5], {spot(rng), 0, spot(rng)}, turn(rng));
  for (int i = 0; i < 60; ++i) Engine::get().frame(kFrame);
  for (auto _ : state) Engine::get().frame(kFrame);
  Engine::reset();
}
BENCHMARK(AnimalsFrame)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);

// The scene load and the bake of a level with nothing kept from before: a first start (but for
// the level's terrain, generated once a run).
void LevelStartFirst(benchmark::State& state) {
  freshGame(3);
  for (auto _ : state) {
    NavMeshWorld::forgetBakes();
    PhysicsWorld::forgetMeshTrees();
    startLevel(int(state.range(0)));
  }
  Engine::reset();
}
BENCHMARK(LevelStartFirst)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

// The same with the level's mesh kept from its first start: a retry, or a second visit.
void LevelStartCached(benchmark::State& state) {
  freshGame(3);
  startLevel(int(state.range(0)));
  for (auto _ : state) startLevel(int(state.range(0)));
  Engine::reset();
}
BENCHMARK(LevelStartCached)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

}  // namespace
