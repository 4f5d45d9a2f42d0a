// NPC agents, headless: the frame's cost with 50, 100 and 200 NPCs of three factions perceiving,
// patrolling and fighting on open ground and on one of the game's levels, beside the same number
// of bare DetourCrowd agents walking on the same mesh; and one round of the registry's
// closest-target query.
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "flow/LevelTrigger.h"
#include "flow/LevelTriggers.h"
#include "npc/AI.h"
#include "platform/adsdk/AdMediation.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/navigation/NavMesh.h"
#include "platform/engine/physics/Collider.h"
#include "platform/kit/CharacterDamage.h"
#include "platform/kit/NpcPrefabs.h"
#include "platform/hooks.h"
#include "FreshGame.h"
#include "platform/kit/NpcRegistry.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/Prefabs.h"
#include "platform/kit/WaypointGroup.h"
#include "player/CameraControl.h"
#include "scenes/GameScenes.h"

namespace {

using namespace sh;

constexpr float kHalf = 100.0f;  // the NPCs' square

// Ground with scattered cover, the player in a far corner, the manager and `count` NPCs on a
// grid: factions 1, 2 and 3 in turn, every other one patrolling a short route. They cannot die,
// so the fights go on for the whole run.
void buildLevel(int count) {
  Engine::reset();
  Prefs::UseMemory();
  Random::Seed(7);
  Engine::get().beginConstruction();
  GameObject& ground = GameObject::Create("Ground");
  ground.transform().setPosition(Vec3(0, -0.5f, 0));
  ground.AddComponent<BoxCollider>().size = Vec3(2 * kHalf + 40, 1, 2 * kHalf + 40);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> spot(-kHalf, kHalf);
  for (int i = 0; i < 40; ++i) {
    GameObject& rock = GameObject::Create("Rock");
    rock.transform().setPosition(Vec3(spot(rng), 1, spot(rng)));
    rock.AddComponent<BoxCollider>().size = Vec3(2, 2, 2);
  }
  Engine::get().endConstruction();
  GameObject& player = BuildPlayer({.position = Vec3(-kHalf - 15, 1, -kHalf - 15)});
  GameObject::Find("MainCamera")->AddComponent<CameraControl>().playerObj = &player;
  BuildNpcManager();
  NavMesh::Bake();

  int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  float step = 2 * kHalf / static_cast<float>(side);
  for (int i = 0; i < count; ++i) {
    Vec3 at(-kHalf + step * (static_cast<float>(i % side) + 0.5f), 0, -kHalf + step * (static_cast<float>(i / side) + 0.5f));
    NpcSetup setup{.name = "NPC" + std::to_string(i), .faction = 1 + i % 3, .hitPoints = 1e9f, .standWatch = i % 2 == 0};
    if (i % 2) {
      Engine::get().beginConstruction();
      GameObject& route = GameObject::Create("Route" + std::to_string(i));
      for (Vec3 p : {at + Vec3(6, 0, 0), at + Vec3(-6, 0, 4)})
        GameObject::Create("Point", &route.transform()).transform().setPosition(p);
      setup.waypointGroup = &route.AddComponent<WaypointGroup>();
      Engine::get().endConstruction();
    }
    BuildNpc(setup, at, static_cast<float>(i * 37 % 360));
  }
  for (int i = 0; i < 120; ++i) Engine::get().frame(1.0f / 60);  // settled, engaged
}

void NpcFrame(benchmark::State& state) {
  buildLevel(static_cast<int>(state.range(0)));
  long queries = AI::sightQueries;
  for (auto _ : state) Engine::get().frame(1.0f / 60);
  // Sight queries per NPC per second of game time: 1 / 0.3 s when every NPC is engaged.
  double gameSeconds = static_cast<double>(state.iterations()) / 60.0;
  state.counters["sight_per_npc_s"] = static_cast<double>(AI::sightQueries - queries) / gameSeconds / static_cast<double>(state.range(0));
  int engaged = 0;
  for (AI* ai : FindObjectsOfType<AI>()) engaged += ai->routine == "AttackTarget" || ai->routine == "Shoot";
  state.counters["engaged"] = engaged;
  Engine::reset();
}
BENCHMARK(NpcFrame)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// The same number of agents on a bare DetourCrowd over the level's mesh, walking to random points.
void NpcFrameBareCrowd(benchmark::State& state) {
  buildLevel(0);
  const dtNavMesh* mesh = NavigationService::get().world().detourMesh();
  std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd(dtAllocCrowd(), dtFreeCrowd);
  crowd->init(512, 2.0f, const_cast<dtNavMesh*>(mesh));  // the crowd only reads it
  dtCrowdAgentParams p{};
  p.radius = 0.4f;
  p.height = 1.8f;
  p.maxAcceleration = 60;
  p.maxSpeed = 4.5f;
  p.collisionQueryRange = 4.8f;
  p.pathOptimizationRange = 12;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE;
  const dtNavMeshQuery* q = crowd->getNavMeshQuery();
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> spot(-kHalf, kHalf);
  const float reach[3] = {4, 8, 4};
  for (int i = 0; i < state.range(0); ++i) {
    float from[3] = {spot(rng), 0, spot(rng)}, to[3] = {spot(rng), 0, spot(rng)};
    dtPolyRef start = 0, goal = 0;
    float onStart[3], onGoal[3];
    q->findNearestPoly(from, reach, crowd->getFilter(0), &start, onStart);
    q->findNearestPoly(to, reach, crowd->getFilter(0), &goal, onGoal);
    int idx = crowd->addAgent(onStart, &p);
    crowd->requestMoveTarget(idx, goal, onGoal);
  }
  for (int i = 0; i < 30; ++i) crowd->update(1.0f / 30, nullptr);
  for (auto _ : state) crowd->update(1.0f / 60, nullptr);
  Engine::reset();
}
BENCHMARK(NpcFrameBareCrowd)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// The same on one of the game's levels: the level with its band of NPCs, its animals and the
// hunter (who cannot die here), and `count` more NPCs of the three factions spread over its mesh.
void NpcLevelFrame(benchmark::State& state) {
  freshGame(7);
  Prefs::SetInt("Level", 8);
  SceneManager::LoadScene("GamePlay");
  Engine::get().frame(1.0f / 60);  // the load
  Engine::get().frame(1.0f / 60);  // the level's content on, the bake
  Time::setTimeScale(1.0f);
  PlayerCharacter& hunter = *PlayerCharacter::instance;
  hunter.maximumHitPoints = hunter.hitPoints = 1e12f;
  std::mt19937 rng(13);
  std::uniform_real_distribution<float> spot(-70, 70);
  int placed = 0;
  for (int tries = 0; placed < state.range(0) && tries < 20 * state.range(0); ++tries) {
    NavMeshHit hit;
    if (!NavMesh::SamplePosition(Vec3(spot(rng), 0, spot(rng)), &hit, 10)) continue;
    NpcSetup setup{.name = "Extra" + std::to_string(placed), .faction = 1 + placed % 3, .hitPoints = 1e9f, .standWatch = true};
    BuildNpc(setup, hit.position, static_cast<float>(placed * 53 % 360));
    ++placed;
  }
  for (int i = 0; i < 120; ++i) Engine::get().frame(1.0f / 60);
  for (auto _ : state) Engine::get().frame(1.0f / 60);
  state.counters["npcs"] = static_cast<double>(NpcRegistry::instance ? NpcRegistry::instance->liveNpcs().size() : 0);
  Engine::reset();
}
BENCHMARK(NpcLevelFrame)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// Every NPC asks the registry once, as a behaviour step does, with the perception range.
void RegistryQueryRound(benchmark::State& state) {
  buildLevel(static_cast<int>(state.range(0)));
  NpcRegistry& registry = *NpcRegistry::instance;
  std::vector<AI*> npcs = registry.liveNpcs();
  for (auto _ : state)
    for (AI* ai : npcs) registry.FindClosestTarget(ai->gameObject(), *ai, ai->transform().position(), ai->attackRangeAmt, ai->factionNum);
  state.counters["per_npc"] = benchmark::Counter(static_cast<double>(state.iterations() * npcs.size()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Engine::reset();
}
BENCHMARK(RegistryQueryRound)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
