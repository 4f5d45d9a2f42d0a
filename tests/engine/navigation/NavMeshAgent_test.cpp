#include <cmath>

#include "engine/EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/navigation/NavMesh.h"
#include "platform/engine/navigation/NavMeshAgent.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/Scene.h"

using namespace sh;

namespace {

class NavMeshAgentTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    box("Ground", {0, -0.5f, 0}, {30, 1, 30});
    box("Wall", {0, 1, -2}, {1, 2, 16});  // z -10..6, open at both ends
  }
  static GameObject& box(const std::string& name, const Vec3& at, const Vec3& size) {
    GameObject& g = GameObject::Create(name);
    g.transform().setPosition(at);
    g.AddComponent<BoxCollider>().size = size;
    return g;
  }
  static NavMeshAgent& npc(const Vec3& at) {
    GameObject& g = GameObject::Create("NPC");
    g.transform().setPosition(at);
    g.AddComponent<CapsuleCollider>();  // its own collider is not baked into the mesh
    auto& agent = g.AddComponent<NavMeshAgent>();
    agent.speed = 5;
    agent.acceleration = 60;
    return agent;
  }
};

TEST_F(NavMeshAgentTest, WalksRoundTheWallToItsDestination) {
  NavMeshAgent& agent = npc({-5, 0, -5});
  ASSERT_TRUE(NavMesh::Bake());
  EXPECT_TRUE(agent.isOnNavMesh());
  ASSERT_TRUE(agent.SetDestination({5, 0, -5}));
  EXPECT_TRUE(agent.hasPath());
  bool crossedWall = false;
  for (int i = 0; i < 60 * 15 && agent.hasPath(); ++i) {
    frames(1);
    Vec3 p = agent.transform().position();
    crossedWall = crossedWall || (std::abs(p.x) < 0.5f && p.z > -10 && p.z < 6);
  }
  Vec3 p = agent.transform().position();
  EXPECT_FALSE(agent.hasPath());
  EXPECT_NEAR(p.x, 5, 0.1f);
  EXPECT_NEAR(p.z, -5, 0.1f);
  EXPECT_NEAR(p.y, 0, 0.06f);
  EXPECT_FALSE(crossedWall);
  EXPECT_GT(agent.transform().forward().z, -1.0f);
}

TEST_F(NavMeshAgentTest, AColliderAtNaNIsLeftOutOfTheBake) {
  box("Lost", {NAN, 0, 0}, {1, 1, 1});
  NavMeshAgent& agent = npc({-5, 0, -5});
  ASSERT_TRUE(NavMesh::Bake());
  EXPECT_TRUE(agent.isOnNavMesh());
}

TEST_F(NavMeshAgentTest, StopsWhenToldAndFreezesWithTime) {
  NavMeshAgent& agent = npc({-8, 0, 10});
  NavMesh::Bake();
  agent.SetDestination({-8, 0, -10});
  frames(30);
  agent.isStopped = true;
  frames(10);
  Vec3 held = agent.transform().position();
  frames(30);
  EXPECT_LT(glm::length(agent.transform().position() - held), 1e-3f);
  agent.isStopped = false;
  Time::setTimeScale(0);
  frames(30);
  EXPECT_LT(glm::length(agent.transform().position() - held), 1e-3f) << "no motion at time scale 0";
  Time::setTimeScale(1);
  frames(30);
  EXPECT_LT(agent.transform().position().z, held.z - 1);
}

TEST_F(NavMeshAgentTest, AgentOffTheMeshReportsIt) {
  NavMeshAgent& agent = npc({100, 0, 100});
  NavMesh::Bake();
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.SetDestination({5, 0, 5}));
  frames(5);
  EXPECT_EQ(agent.transform().position(), Vec3(100, 0, 100));
  EXPECT_TRUE(agent.Warp({5, 0, 5}));
  EXPECT_TRUE(agent.isOnNavMesh());
  agent.transform().setPosition({200, 0, 0});  // moved by code, far from the mesh
  frames(1);
  EXPECT_FALSE(agent.isOnNavMesh());
}

TEST_F(NavMeshAgentTest, BakeCoversSwitchedOnContentAndSampling) {
  GameObject& island = box("Island", {100, -0.5f, 0}, {10, 1, 10});
  island.SetActive(false);
  NavMesh::Bake();
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({100, 0, 0}, &hit, 1));
  island.SetActive(true);  // level content switched on, then baked again on request
  ASSERT_TRUE(NavMesh::Bake());
  ASSERT_TRUE(NavMesh::SamplePosition({100, 0.5f, 0}, &hit, 1));
  EXPECT_NEAR(hit.position.y, 0, 0.06f);
  NavMeshPath path;
  EXPECT_TRUE(NavMesh::CalculatePath({-5, 0, -5}, {5, 0, -5}, NavMesh::kAllAreas, &path));
  EXPECT_EQ(path.status, NavPathStatus::Complete);
  EXPECT_GE(path.corners.size(), 3u);
  EXPECT_FALSE(NavMesh::CalculatePath({-5, 0, -5}, {100, 0, 0}, NavMesh::kAllAreas, &path) &&
               path.status == NavPathStatus::Complete)
      << "the island is not connected";
}

// A scene with nothing to walk on has no mesh and says nothing; a bake that fails on real
// ground says why.
TEST_F(NavMeshAgentTest, OnlyARealBakeFailureIsLogged) {
  for (auto* name : {"Ground", "Wall"}) Destroy(GameObject::Find(name));
  frames(1);
  EXPECT_FALSE(NavMesh::Bake());
  EXPECT_FALSE(NavMesh::HasMesh());
  EXPECT_TRUE(log().lines().empty());

  box("Ground", {0, -0.5f, 0}, {30, 1, 30});
  NavBakeSettings saved = NavMesh::bakeSettings;
  NavMesh::bakeSettings.agentRadius = -1;
  EXPECT_FALSE(NavMesh::Bake());
  NavMesh::bakeSettings = saved;
  EXPECT_EQ(log().count("navigation mesh could not be baked: agent settings out of range"), 1);
}

// An agent the crowd has no room for says so in one line, however many frames pass, and its
// object stays where it was put; one that joins later walks like any other.
TEST_F(NavMeshAgentTest, AnAgentRefusedByAFullCrowdIsLoggedOnceAndHolds) {
  NavMesh::Bake();
  NavigationService::get().world().setAgentLimit(2);
  NavMeshAgent& first = npc({-5, 0, 8});
  npc({0, 0, 8});
  GameObject& third = GameObject::Create("Latecomer");
  third.transform().setPosition({5, 0, 8});
  NavMeshAgent& late = third.AddComponent<NavMeshAgent>();
  EXPECT_FALSE(late.isOnNavMesh());
  EXPECT_FALSE(late.SetDestination({5, 0, 12}));
  frames(30);
  EXPECT_EQ(log().count("navigation agent Latecomer could not join the crowd: it stays where it is"), 1);
  EXPECT_EQ(third.transform().position(), Vec3(5, 0, 8));

  Destroy(&first.gameObject());
  frames(1);
  EXPECT_TRUE(late.Warp({5, 0, 8}));
  EXPECT_TRUE(late.SetDestination({5, 0, 12}));
  frames(120);
  EXPECT_LT(glm::length(third.transform().position() - Vec3(5, 0, 12)), 0.3f);
}

// The load bakes the scene's ground unless a creation step of that scene defers it (the scene
// bakes once its content is on); a deferral asked for outside a load is no deferral.
TEST_F(NavMeshAgentTest, SceneLoadBakesUnlessTheSceneDefersIt) {
  SceneManager::ClearRegistry();
  static bool defer;
  SceneManager::Register("Field", [] {
    box("Ground", {0, -0.5f, 0}, {30, 1, 30});
    if (defer) NavigationService::get().deferSceneBake();
  });
  for (bool deferring : {false, true}) {
    SCOPED_TRACE(deferring);
    defer = deferring;
    NavigationService::get().deferSceneBake();  // not during a load: ignored
    SceneManager::LoadScene("Field");
    frames(1);
    EXPECT_EQ(NavMesh::HasMesh(), !deferring);
  }
  SceneManager::ClearRegistry();
}

}  // namespace

// Walking straight on, the object keeps the turn it was given; one that code tipped over while
// it walks is turned back to face its way upright, as is one that code turned aside.
TEST_F(NavMeshAgentTest, AWalkingAgentFacesItsWayUprightWhateverCodeDidToIt) {
  NavMeshAgent& agent = npc({-8, 0, 10});
  ASSERT_TRUE(NavMesh::Bake());
  ASSERT_TRUE(agent.SetDestination({8, 0, 10}));
  frames(60);  // turned to its way (from facing +z, at 120 degrees a second)
  Transform& t = agent.transform();
  EXPECT_NEAR(t.forward().x, 1, 1e-3f);
  const Quat tipped = glm::angleAxis(0.5f, Vec3(0, 0, 1)) * t.rotation();  // a roll: same heading
  const Quat aside = glm::angleAxis(1.0f, Vec3(0, 1, 0)) * t.rotation();
  t.setRotation(tipped);
  frames(1);
  EXPECT_NEAR(t.up().y, 1, 1e-3f);
  EXPECT_NEAR(t.forward().x, 1, 1e-3f);
  t.setRotation(aside);
  frames(1);
  EXPECT_LT(t.forward().x, 0.7f) << "it takes the turn code gave it";
  frames(60);
  EXPECT_NEAR(t.up().y, 1, 1e-3f);
  EXPECT_NEAR(t.forward().x, 1, 1e-3f) << "and turns back to its way";
}
