// Navigation: baking a 200 x 200 ground with 100 obstacles, path queries and 200 crowd agents
// stepping one frame, each query next to the same Detour calls made directly.
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/navigation/NavMesh.h"
#include "platform/engine/navigation/NavMeshAgent.h"
#include "platform/engine/navigation/NavMeshWorld.h"

namespace {

using namespace sh;

NavGeometry obstacleField() {
  NavGeometry g;
  g.addBox({0, -0.5f, 0}, {100, 0.5f, 100});
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> pos(-90, 90), size(0.5f, 4.0f), turn(0, 90);
  for (int i = 0; i < 100; ++i)
    g.addBox({pos(rng), 1, pos(rng)}, {size(rng), 1, size(rng)}, euler(0, turn(rng), 0));
  return g;
}

void BakeSingleTile(benchmark::State& state) {
  NavGeometry g = obstacleField();
  for (auto _ : state) {
    NavMeshWorld::forgetBakes();
    NavMeshWorld nav;
    benchmark::DoNotOptimize(nav.bake(g));
  }
}
BENCHMARK(BakeSingleTile)->Unit(benchmark::kMillisecond);

void BakeTiled(benchmark::State& state) {
  NavGeometry g = obstacleField();
  NavBakeSettings s;
  s.tileSize = 128;
  for (auto _ : state) {
    NavMeshWorld::forgetBakes();
    NavMeshWorld nav;
    benchmark::DoNotOptimize(nav.bake(g, s));
  }
}
BENCHMARK(BakeTiled)->Unit(benchmark::kMillisecond);

// The tiled bake again with the same geometry: the kept tiles of the first.
void BakeTiledCached(benchmark::State& state) {
  NavGeometry g = obstacleField();
  NavBakeSettings s;
  s.tileSize = 128;
  NavMeshWorld first;
  first.bake(g, s);
  for (auto _ : state) {
    NavMeshWorld nav;
    benchmark::DoNotOptimize(nav.bake(g, s));
  }
}
BENCHMARK(BakeTiledCached)->Unit(benchmark::kMillisecond);

struct Baked {
  NavMeshWorld nav;
  std::vector<std::pair<Vec3, Vec3>> trips;
  Baked() {
    nav.bake(obstacleField());
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-95, 95);
    for (int i = 0; i < 256; ++i) {
      Vec3 a, b;
      if (nav.samplePosition({pos(rng), 0, pos(rng)}, 5, &a) && nav.samplePosition({pos(rng), 0, pos(rng)}, 5, &b))
        trips.emplace_back(a, b);
    }
  }
};

Baked& baked() {
  static Baked b;
  return b;
}

void CalculatePath(benchmark::State& state) {
  Baked& b = baked();
  size_t i = 0;
  for (auto _ : state) {
    auto& [from, to] = b.trips[i++ % b.trips.size()];
    benchmark::DoNotOptimize(b.nav.calculatePath(from, to));
  }
}
BENCHMARK(CalculatePath);

// The same query as three Detour calls on the server's mesh.
void CalculatePathDetour(benchmark::State& state) {
  Baked& b = baked();
  std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> q(dtAllocNavMeshQuery(), dtFreeNavMeshQuery);
  q->init(b.nav.detourMesh(), 2048);
  dtQueryFilter filter;
  const float reach[3] = {4, 8, 4};
  dtPolyRef path[256];
  float corners[256 * 3];
  size_t i = 0;
  for (auto _ : state) {
    auto& [from, to] = b.trips[i++ % b.trips.size()];
    dtPolyRef a = 0, z = 0;
    float pa[3], pz[3];
    q->findNearestPoly(&from.x, reach, &filter, &a, pa);
    q->findNearestPoly(&to.x, reach, &filter, &z, pz);
    int n = 0, c = 0;
    q->findPath(a, z, pa, pz, &filter, path, &n, 256);
    q->findStraightPath(pa, pz, path, n, corners, nullptr, nullptr, &c, 256);
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(CalculatePathDetour);

void AgentsStep(benchmark::State& state) {
  Baked& b = baked();
  std::vector<NavAgentId> ids;
  for (int i = 0; i < 200; ++i) {
    auto& [from, to] = b.trips[size_t(i) % b.trips.size()];
    ids.push_back(b.nav.addAgent(from));
    b.nav.setDestination(ids.back(), to);
  }
  for (int i = 0; i < 30; ++i) b.nav.update(1.0f / 30);  // paths planned, agents under way
  for (auto _ : state) b.nav.update(1.0f / 60);
  for (NavAgentId id : ids) b.nav.removeAgent(id);
}
BENCHMARK(AgentsStep)->Unit(benchmark::kMicrosecond);

// 400 agents as the game has them: a focus (the player's view) in the middle, a quarter of them
// standing with nowhere to go, the rest walking to new trips as they arrive.
void AgentsStepTiered(benchmark::State& state) {
  Baked& b = baked();
  b.nav.setFocus({0, 0, 0}, 60, 25);  // as the game has it
  std::vector<NavAgentId> ids;
  for (int i = 0; i < 400; ++i) {
    auto& [from, to] = b.trips[size_t(i) % b.trips.size()];
    ids.push_back(b.nav.addAgent(from));
    if (i % 4 != 0) b.nav.setDestination(ids.back(), to);
  }
  size_t next = 0;
  auto step = [&] {
    b.nav.update(1.0f / 60);
    for (size_t i = 0; i < ids.size(); ++i)
      if (i % 4 != 0 && !b.nav.agentState(ids[i]).hasPath)
        b.nav.setDestination(ids[i], b.trips[next++ % b.trips.size()].second);
  };
  for (int i = 0; i < 60; ++i) step();
  for (auto _ : state) step();
  state.counters["stepped"] = b.nav.lastUpdateStats().stepped;
  state.counters["samples"] = b.nav.lastUpdateStats().velocitySamples;
  for (NavAgentId id : ids) b.nav.removeAgent(id);
  b.nav.clearFocus();
}
BENCHMARK(AgentsStepTiered)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// 200 agents on a bare DetourCrowd with the same parameters and trips.
void AgentsStepDetour(benchmark::State& state) {
  Baked& b = baked();
  std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd(dtAllocCrowd(), dtFreeCrowd);
  crowd->init(512, 2.0f, const_cast<dtNavMesh*>(b.nav.detourMesh()));  // the crowd only reads it
  dtCrowdAgentParams p{};
  p.radius = 0.5f;
  p.height = 2;
  p.maxAcceleration = 8;
  p.maxSpeed = 3.5f;
  p.collisionQueryRange = 6;
  p.pathOptimizationRange = 15;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE;
  const float reach[3] = {4, 8, 4};
  const dtNavMeshQuery* q = crowd->getNavMeshQuery();
  for (int i = 0; i < 200; ++i) {
    auto& [from, to] = b.trips[size_t(i) % b.trips.size()];
    int idx = crowd->addAgent(&from.x, &p);
    dtPolyRef ref = 0;
    float onMesh[3];
    q->findNearestPoly(&to.x, reach, crowd->getFilter(0), &ref, onMesh);
    crowd->requestMoveTarget(idx, ref, onMesh);
  }
  for (int i = 0; i < 30; ++i) crowd->update(1.0f / 30, nullptr);
  for (auto _ : state) crowd->update(1.0f / 60, nullptr);
}
BENCHMARK(AgentsStepDetour)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The same trips through the engine's navigation facade, on the service's world.
void CalculatePathComponents(benchmark::State& state) {
  Baked& b = baked();
  sh::Engine::reset();
  NavigationService::get().world().bake(obstacleField());
  size_t i = 0;
  for (auto _ : state) {
    auto& [from, to] = b.trips[i++ % b.trips.size()];
    NavMeshPath path;
    benchmark::DoNotOptimize(NavMesh::CalculatePath(from, to, NavMesh::kAllAreas, &path));
  }
  sh::Engine::reset();
}
BENCHMARK(CalculatePathComponents);

// 200 agent components on the same trips: one engine frame moves them and their objects.
void AgentsStepComponents(benchmark::State& state) {
  Baked& b = baked();
  sh::Engine::reset();
  NavigationService::get().world().bake(obstacleField());
  for (int i = 0; i < 200; ++i) {
    auto& [from, to] = b.trips[size_t(i) % b.trips.size()];
    GameObject& g = GameObject::Create("Agent");
    g.transform().setPosition(from);
    auto& agent = g.AddComponent<NavMeshAgent>();
    agent.SetDestination(to);
  }
  for (int i = 0; i < 30; ++i) Engine::get().frame(1.0f / 30);
  for (auto _ : state) Engine::get().frame(1.0f / 60);
  sh::Engine::reset();
}
BENCHMARK(AgentsStepComponents)->Unit(benchmark::kMicrosecond);

}  // namespace
