/*
 * Checks when, where and how many copies the lion spawner and the respawner place. The prefab
 * counts its builds, and a walk over the objects named "Copy" gives their positions. Components
 * are set up between beginConstruction and endConstruction, so that their fields are filled before
 * they wake.
 */
#include "npc/Zombie_Respawn.h"
#include "npc/instantiateLion.h"

#include "flow/FlowFixture.h"

using namespace sh;

namespace {
// Outlives a single test, so SetUp puts it back to zero.
int copies = 0;

Prefab countingPrefab() {
  return Prefab("Copy", []() -> GameObject& {
    ++copies;
    return GameObject::Create("Copy");
  });
}

// Records where copies end up (the engine places them after building).
std::vector<Vec3> copyPositions() {
  std::vector<Vec3> out;
  Engine::get().forEachObject([&](GameObject& g) {
    if (g.name() == "Copy") out.push_back(g.transform().position());
    return true;
  });
  return out;
}
}  // namespace

class SpawnerTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    copies = 0;
  }
  static instantiateLion& spawner(int points) {
    Engine::get().beginConstruction();
    GameObject& g = GameObject::Create("LionSpawner");
    instantiateLion& s = g.AddComponent<instantiateLion>();
    s.LionPrefab = countingPrefab();
    for (int k = 0; k < points; ++k) {
      GameObject& p = GameObject::Create("LionPosition" + std::to_string(k), &g.transform());
      // Points stand 10 apart on x, so a copy's x divided by 10 is the index of its point.
      p.transform().setPosition({static_cast<float>(k) * 10.0f, 0.0f, 0.0f});
      s.LionPosition.push_back(&p.transform());
    }
    Engine::get().endConstruction();
    return s;
  }
  // Needs at least one copy, and takes the last one in the walk as the newest.
  static float lastCopyX() { return copyPositions().back().x; }
};

TEST_F(SpawnerTest, ThreePointsWaveUsesAllThreeAndTheFirstReplacementReusesPointTwo) {
  instantiateLion& s = spawner(3);
  seconds(2.9f);
  EXPECT_EQ(copies, 0);
  seconds(0.2f);
  EXPECT_EQ(copies, 3);
  EXPECT_EQ(s.position, 3);
  auto at = copyPositions();
  EXPECT_EQ(at, (std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}));
  s.InstntiateNext();
  EXPECT_FLOAT_EQ(lastCopyX(), 20.0f);
}

TEST_F(SpawnerTest, SixPointsWaveUsesFourAndReplacementsWalkOnThenWrapToPointZero) {
  instantiateLion& s = spawner(6);
  seconds(3.1f);
  EXPECT_EQ(copies, 4);
  EXPECT_EQ(s.position, 4);
  // Replacements keep their own place, apart from the wave's position: they begin at point 2
  // although the wave filled points 0 to 3, then go 3, 4, 5, 0, 1.
  for (float x : {20.0f, 30.0f, 40.0f, 50.0f, 0.0f, 10.0f}) {
    s.InstntiateNext();
    EXPECT_FLOAT_EQ(lastCopyX(), x);
  }
  EXPECT_EQ(s.value, 7);
}

TEST_F(SpawnerTest, FleshAwakeTwiceGivesTwoWavesEachAfterItsOwnWait) {
  instantiateLion& s = spawner(2);
  frames(1);  // start: the first wave is due in 3 seconds
  seconds(1.0f);
  s.FleshAwake();
  // The waves are due near 3 s and 4 s; the checks fall at about 3.1, 3.9 and 4.2 s.
  seconds(2.1f);
  EXPECT_EQ(copies, 2);
  seconds(0.8f);
  EXPECT_EQ(copies, 2);
  seconds(0.3f);
  EXPECT_EQ(copies, 4);
}

TEST_F(SpawnerTest, NoSpawnPointsPlaceNothing) {
  instantiateLion& s = spawner(0);
  seconds(3.5f);
  s.InstntiateNext();
  EXPECT_EQ(copies, 0);
}

TEST_F(SpawnerTest, RespawnerSpawnsAroundItselfAtItsIntervalUntilStopped) {
  Engine::get().beginConstruction();
  GameObject& g = GameObject::Create("Respawner");
  g.transform().setPosition({100, 5, 100});
  Zombie_Respawn& r = g.AddComponent<Zombie_Respawn>();
  r.enemies = countingPrefab();
  // x and z are half-widths around the spawner. The 50 for y has no effect: copies stand one above
  // the spawner's height of 5.
  r.SpawnValues = {4, 50, 3};
  // Equal bounds fix the interval at 2 s, so copies come near 1 s and 3 s.
  r.LeastWait = r.MostWait = 2.0f;
  r.StartWait = 1;
  Engine::get().endConstruction();

  seconds(0.9f);
  EXPECT_EQ(copies, 0);
  seconds(0.2f);
  EXPECT_EQ(copies, 1);
  seconds(2.0f);
  EXPECT_EQ(copies, 2);
  for (const Vec3& p : copyPositions()) {
    EXPECT_LE(std::abs(p.x - 100), 4.0f);
    EXPECT_FLOAT_EQ(p.y, 6.0f);
    EXPECT_LE(std::abs(p.z - 100), 3.0f);
  }
  r.Stop = true;
  // Long enough for two more copies, near 5 s and 7 s, had the respawner kept going.
  seconds(4.0f);
  EXPECT_EQ(copies, 2);
}
