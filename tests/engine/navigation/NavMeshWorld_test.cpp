#include "platform/engine/navigation/NavMeshWorld.h"

#include <DetourNavMeshQuery.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <limits>
#include <map>
#include <string>

namespace sh {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A 20 x 20 ground (top at y = 0) with a wall across the middle that leaves a gap at z > 6.
NavGeometry groundWithWall() {
  NavGeometry g;
  g.addBox({0, -0.5f, 0}, {10, 0.5f, 10});
  g.addBox({0, 1, -2}, {0.5f, 1, 8});  // x -0.5..0.5, z -10..6
  return g;
}

float pathLength(const std::vector<Vec3>& corners) {
  float total = 0;
  for (size_t i = 1; i < corners.size(); ++i) total += glm::length(corners[i] - corners[i - 1]);
  return total;
}

class NavFixture : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    NavBakeSettings s;
    s.tileSize = GetParam();
    ASSERT_TRUE(nav.bake(groundWithWall(), s)) << nav.lastBakeError();
  }
  // Runs frames of 1/60 s until the agent has no path or the time runs out.
  void runUntilArrived(NavAgentId id, float seconds) {
    for (int i = 0; i < int(seconds * 60) && nav.agentState(id).hasPath; ++i) {
      nav.update(1.0f / 60);
      Vec3 p = nav.agentState(id).position;
      if (std::abs(p.x) < 0.5f && p.z < 6) crossedWall = true;
    }
  }
  NavMeshWorld nav;
  bool crossedWall = false;
};

TEST_P(NavFixture, SamplesPointsOnTheWalkableGround) {
  EXPECT_GT(nav.polygonCount(), 0);
  Vec3 p;
  ASSERT_TRUE(nav.samplePosition({5, 0.5f, 5}, 1, &p));
  EXPECT_NEAR(p.x, 5, 1e-3f);
  EXPECT_NEAR(p.y, 0, 0.06f);
  EXPECT_NEAR(p.z, 5, 1e-3f);
  EXPECT_FALSE(nav.samplePosition({5, 5, 5}, 1, &p)) << "too far above";
  EXPECT_FALSE(nav.samplePosition({0, 0, 0}, 0.5f, &p)) << "inside the wall, eroded by the radius";
  EXPECT_TRUE(nav.samplePosition({0, 0, 0}, 2, &p));
  EXPECT_GE(std::abs(p.x), 0.5f + 0.45f);
  EXPECT_FALSE(nav.samplePosition(Vec3(kNaN), 1, &p));
  EXPECT_FALSE(nav.samplePosition({5, 0, 5}, -1, &p));
}

// Points are snapped onto the mesh exactly as Detour's own search of the whole reach snaps them:
// above, below and beside slopes, a deck over the ground, walls and the mesh's edge.
TEST(NavSnap, FindsWhatASearchOfTheWholeReachFinds) {
  NavGeometry g;
  g.addBox({0, -0.5f, 0}, {15, 0.5f, 15});
  g.addBox({-6, 2.5f, 0}, {3, 0.25f, 8});                        // a deck over the ground
  g.addBox({6, 0, 4}, {4, 0.5f, 3}, euler(0, 0, 15));          // a slope
  g.addBox({0, 1, -8}, {5, 1, 0.5f});                            // a wall
  NavMeshWorld nav;
  ASSERT_TRUE(nav.bake(g));
  dtNavMeshQuery* raw = dtAllocNavMeshQuery();
  ASSERT_TRUE(dtStatusSucceed(raw->init(nav.detourMesh(), 256)));
  dtQueryFilter filter;
  std::mt19937 rng(4);
  std::uniform_real_distribution<float> across(-19, 19), up(-3, 7);
  int found = 0;
  for (int i = 0; i < 3000; ++i) {
    const Vec3 p(across(rng), i % 3 == 0 ? 0.05f : up(rng), across(rng));
    const float reach[3] = {4, 4, 4};
    dtPolyRef ref = 0;
    float nearest[3];
    raw->findNearestPoly(&p.x, reach, &filter, &ref, nearest);
    Vec3 got;
    bool near = ref && glm::length(Vec3(nearest[0], nearest[1], nearest[2]) - p) <= 4;
    ASSERT_EQ(nav.samplePosition(p, 4, &got), near) << toString(p);
    if (!near) continue;
    ++found;
    EXPECT_EQ(got, Vec3(nearest[0], nearest[1], nearest[2])) << toString(p);
  }
  EXPECT_GT(found, 1500);
  dtFreeNavMeshQuery(raw);
}

TEST_P(NavFixture, PathGoesRoundTheWall) {
  NavPath path = nav.calculatePath({-5, 0, -5}, {5, 0, -5});
  ASSERT_EQ(path.status, NavPathStatus::Complete);
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(path.corners.front().x, -5, 1e-3f);
  EXPECT_NEAR(path.corners.back().x, 5, 1e-3f);
  for (const Vec3& c : path.corners) EXPECT_GT(c.z, -5.1f);
  EXPECT_GT(pathLength(path.corners), 2 * std::hypot(5.0f, 11.0f) - 1) << "via the gap at z = 6";
  EXPECT_EQ(nav.calculatePath({50, 0, 50}, {5, 0, 5}).status, NavPathStatus::Invalid);
}

TEST_P(NavFixture, AgentWalksRoundTheWallToItsDestination) {
  NavAgentParams params;
  params.speed = 5;
  params.acceleration = 20;
  NavAgentId id = nav.addAgent({-5, 0, -5}, params);
  ASSERT_TRUE(nav.agentState(id).onMesh);
  ASSERT_TRUE(nav.setDestination(id, {5, 0, -5}));
  nav.update(1.0f / 60);
  EXPECT_TRUE(nav.agentState(id).hasPath);
  EXPECT_GT(nav.remainingDistance(id), 20);
  runUntilArrived(id, 20);
  NavAgentState s = nav.agentState(id);
  EXPECT_FALSE(s.hasPath) << "reaching the end finishes the path";
  EXPECT_NEAR(s.position.x, 5, 0.1f);
  EXPECT_NEAR(s.position.z, -5, 0.1f);
  EXPECT_NEAR(s.position.y, 0, 0.06f) << "on the ground";
  EXPECT_FALSE(crossedWall);
  EXPECT_EQ(nav.remainingDistance(id), std::numeric_limits<float>::infinity());
}

TEST_P(NavFixture, StoppingDistanceHoldsTheAgentShort) {
  NavAgentParams params;
  params.stoppingDistance = 2;
  params.acceleration = 60;
  NavAgentId id = nav.addAgent({-8, 0, 8}, params);
  ASSERT_TRUE(nav.setDestination(id, {-8, 0, 0}));
  for (int i = 0; i < 300; ++i) nav.update(1.0f / 60);
  NavAgentState s = nav.agentState(id);
  EXPECT_TRUE(s.hasPath);
  EXPECT_NEAR(s.position.z, 2, 0.3f);
  EXPECT_LT(glm::length(s.velocity), 0.05f);
  EXPECT_LE(nav.remainingDistance(id), 2.01f);
}

TEST_P(NavFixture, StoppedAgentHaltsAndResumes) {
  NavAgentParams params;
  params.acceleration = 1000;
  NavAgentId id = nav.addAgent({-8, 0, 8}, params);
  nav.setDestination(id, {-8, 0, -8});
  for (int i = 0; i < 30; ++i) nav.update(1.0f / 60);
  nav.setStopped(id, true);
  for (int i = 0; i < 5; ++i) nav.update(1.0f / 60);
  Vec3 held = nav.agentState(id).position;
  for (int i = 0; i < 30; ++i) nav.update(1.0f / 60);
  EXPECT_LT(glm::length(nav.agentState(id).position - held), 1e-3f);
  EXPECT_TRUE(nav.agentState(id).hasPath);
  EXPECT_TRUE(nav.agentState(id).stopped);
  nav.setStopped(id, false);
  for (int i = 0; i < 30; ++i) nav.update(1.0f / 60);
  EXPECT_LT(nav.agentState(id).position.z, held.z - 1);
}

TEST_P(NavFixture, AgentOffTheMeshSaysSoUntilWarped) {
  NavAgentId id = nav.addAgent({40, 0, 40});
  NavAgentState s = nav.agentState(id);
  EXPECT_FALSE(s.onMesh);
  Vec3 heading(-1);
  EXPECT_FALSE(nav.destinationOnMesh(id, heading));
  EXPECT_FALSE(nav.destinationOnMesh(id + 100, heading)) << "no such agent";
  EXPECT_EQ(heading, Vec3(-1));
  EXPECT_EQ(s.position, Vec3(40, 0, 40));
  EXPECT_FALSE(nav.setDestination(id, {5, 0, 5}));
  EXPECT_FALSE(nav.agentState(id).hasPath);
  nav.update(0.1f);
  EXPECT_EQ(nav.agentState(id).position, Vec3(40, 0, 40)) << "does not move";

  EXPECT_FALSE(nav.warp(id, {30, 0, 0})) << "still off the mesh";
  ASSERT_TRUE(nav.warp(id, {5, 0.3f, 5}));
  s = nav.agentState(id);
  EXPECT_TRUE(s.onMesh);
  EXPECT_NEAR(s.position.y, 0, 0.06f);
  EXPECT_TRUE(nav.setDestination(id, {8, 0, 8}));
  ASSERT_TRUE(nav.destinationOnMesh(id, heading));
  EXPECT_EQ(heading, nav.agentState(id).destination);
}

TEST_P(NavFixture, AgentsKeepTheirIdsAcrossABake) {
  NavAgentId id = nav.addAgent({-5, 0, -5});
  nav.setDestination(id, {5, 0, -5});
  nav.update(0.1f);
  NavGeometry open;
  open.addBox({0, -0.5f, 0}, {10, 0.5f, 10});
  ASSERT_TRUE(nav.bake(open));
  EXPECT_TRUE(nav.agentState(id).onMesh);
  EXPECT_TRUE(nav.agentState(id).hasPath);
  NavPath straight = nav.calculatePath({-5, 0, -5}, {5, 0, -5});
  EXPECT_EQ(straight.corners.size(), 2u) << "the wall is gone";
}

INSTANTIATE_TEST_SUITE_P(SingleAndTiled, NavFixture, ::testing::Values(0, 24),
                         [](const ::testing::TestParamInfo<int>& p) { return p.param ? "Tiled" : "SingleTile"; });

TEST(NavBake, BadGeometryBakesNothing) {
  NavMeshWorld nav;
  NavGeometry empty;
  EXPECT_FALSE(nav.bake(empty));
  EXPECT_FALSE(nav.lastBakeError().empty());
  NavGeometry broken;
  broken.vertices = {{0, 0, 0}, {kNaN, 0, 1}, {1, 0, 0}};
  broken.indices = {0, 1, 2};
  EXPECT_FALSE(nav.bake(broken));
  NavGeometry outOfRange;
  outOfRange.vertices = {{0, 0, 0}};
  outOfRange.indices = {0, 1, 2};
  EXPECT_FALSE(nav.bake(outOfRange));
  NavGeometry wall;  // nothing an agent can stand on
  wall.vertices = {{0, 0, 0}, {0, 5, 0}, {5, 0, 0}};
  wall.indices = {0, 1, 2};
  EXPECT_FALSE(nav.bake(wall));
  EXPECT_FALSE(nav.hasMesh());
  EXPECT_EQ(nav.calculatePath({0, 0, 0}, {1, 0, 1}).status, NavPathStatus::Invalid);
  NavAgentId id = nav.addAgent({0, 0, 0});
  EXPECT_FALSE(nav.agentState(id).onMesh);
  nav.update(0.1f);
}

// Tiles built side by side give the same mesh as tiles built one after another; a bake of the
// same geometry and settings later in the run (a retry) takes the kept tiles, and any change of
// the ground's shape, or of a setting, bakes afresh.
TEST(NavBake, TilesAreTheSameOnAnyWorkersAndReusedOnlyForTheSameContent) {
  NavMeshWorld::forgetBakes();
  NavBakeSettings s;
  s.tileSize = 16;
  auto bakeWith = [&](NavMeshWorld& nav, const NavGeometry& g, int workers) {
    NavBakeSettings w = s;
    w.workerThreads = workers;
    EXPECT_TRUE(nav.bake(g, w)) << nav.lastBakeError();
    return nav.calculatePath({-8, 0, -8}, {8, 0, -8}).corners;
  };
  NavMeshWorld one, many;
  std::vector<Vec3> serial = bakeWith(one, groundWithWall(), 1);
  EXPECT_FALSE(one.lastBakeReport().reused);
  EXPECT_GT(one.lastBakeReport().tiles, 4);
  NavMeshWorld::forgetBakes();
  std::vector<Vec3> parallel = bakeWith(many, groundWithWall(), 4);
  EXPECT_EQ(many.lastBakeReport().workers, 4);
  EXPECT_EQ(parallel, serial);
  EXPECT_EQ(many.polygonCount(), one.polygonCount());

  NavMeshWorld retry;
  EXPECT_EQ(bakeWith(retry, groundWithWall(), 0), serial);
  EXPECT_TRUE(retry.lastBakeReport().reused) << "same content, any worker count";
  EXPECT_EQ(retry.polygonCount(), one.polygonCount());

  NavGeometry reshaped = groundWithWall();
  reshaped.vertices[0].y -= 0.25f;  // one corner of the ground lower: another shape
  bakeWith(retry, reshaped, 0);
  EXPECT_FALSE(retry.lastBakeReport().reused);
  s.agentRadius = 0.4f;
  bakeWith(retry, groundWithWall(), 0);
  EXPECT_FALSE(retry.lastBakeReport().reused);
}

// A bake started ahead runs on its own threads and gives the mesh a bake on the spot gives; the
// bake that follows takes its tiles (waiting for them), and geometry that cannot bake is not
// started, so its bake still says why.
TEST(NavBake, ABakeAheadGivesTheSameMeshAndTheBakeThatFollowsTakesIt) {
  NavMeshWorld::forgetBakes();
  NavBakeSettings s;
  s.tileSize = 16;
  NavMeshWorld fresh;
  ASSERT_TRUE(fresh.bake(groundWithWall(), s));
  std::vector<Vec3> path = fresh.calculatePath({-8, 0, -8}, {8, 0, -8}).corners;

  NavMeshWorld::forgetBakes();
  NavMeshWorld::bakeAhead(groundWithWall(), s);
  NavMeshWorld later;
  ASSERT_TRUE(later.bake(groundWithWall(), s)) << later.lastBakeError();
  EXPECT_FALSE(NavMeshWorld::bakingAhead());
  EXPECT_TRUE(later.lastBakeReport().reused);
  EXPECT_EQ(later.polygonCount(), fresh.polygonCount());
  EXPECT_EQ(later.calculatePath({-8, 0, -8}, {8, 0, -8}).corners, path);

  NavGeometry broken = groundWithWall();
  broken.vertices[1].x = std::nanf("");
  NavMeshWorld::bakeAhead(broken, s);
  EXPECT_FALSE(NavMeshWorld::bakingAhead());
  EXPECT_FALSE(later.bake(broken, s));
  EXPECT_EQ(later.lastBakeError(), "no usable triangles");
}

// Meshes held by reference (a level's ground) give the triangles they would give copied, in the
// order everything was added; a bake knows them by which lists they are and where they go, so it
// takes kept tiles only for the same meshes at the same placements with the same boxes besides,
// never for other geometry, and a bake ahead of them resolves them on its own thread.
TEST(NavBake, HeldMeshesBakeAsCopiedOnesAndAreReusedOnlyForTheSameMeshesAndPlaces) {
  struct Lists {
    std::shared_ptr<std::vector<Vec3>> vertices = std::make_shared<std::vector<Vec3>>();
    std::shared_ptr<std::vector<std::uint32_t>> indices = std::make_shared<std::vector<std::uint32_t>>();
  };
  auto listsOf = [](const NavGeometry& g) {
    Lists l;
    *l.vertices = g.vertices;
    *l.indices = g.indices;
    return l;
  };
  Lists ground = listsOf(groundWithWall()), twin = listsOf(groundWithWall());
  NavGeometry post;
  post.addBox({0, 0, 0}, {0.5f, 1.5f, 0.5f});
  Lists postLists = listsOf(post);
  const Mat4 lift = glm::translate(Mat4(1.0f), Vec3(0, 0.25f, 0));
  // A box, the ground held, a box, the post held twice: and the same copied.
  auto recipe = [&](const Lists& g, const Mat4& place, const Vec3& boxAt) {
    NavGeometry r;
    r.addBox(boxAt, {1, 0.5f, 1});
    r.addMesh(g.vertices, g.indices, place);
    r.addBox({-6, 0.5f, -6}, {1, 0.5f, 1});
    r.addMesh(postLists.vertices, postLists.indices, glm::translate(Mat4(1.0f), Vec3(-5, 1.5f, 5)));
    r.addMesh(postLists.vertices, postLists.indices, glm::translate(Mat4(1.0f), Vec3(5, 1.5f, 5)));
    return r;
  };
  NavGeometry copied;
  copied.addBox({6, 0.5f, 6}, {1, 0.5f, 1});
  copied.addMesh(*ground.vertices, *ground.indices, lift);
  copied.addBox({-6, 0.5f, -6}, {1, 0.5f, 1});
  copied.addMesh(*postLists.vertices, *postLists.indices, glm::translate(Mat4(1.0f), Vec3(-5, 1.5f, 5)));
  copied.addMesh(*postLists.vertices, *postLists.indices, glm::translate(Mat4(1.0f), Vec3(5, 1.5f, 5)));
  NavGeometry held = recipe(ground, lift, {6, 0.5f, 6});
  EXPECT_FALSE(held.empty());
  EXPECT_TRUE(held.vertices.size() < copied.vertices.size());
  NavGeometry resolved = held.resolved();
  EXPECT_EQ(resolved.vertices, copied.vertices);
  EXPECT_EQ(resolved.indices, copied.indices);
  EXPECT_TRUE(resolved.held.empty());

  NavBakeSettings s;
  s.tileSize = 16;
  const Vec3 from{-8, 0.25f, -8}, to{8, 0.25f, -8};
  NavMeshWorld::forgetBakes();
  NavMeshWorld byCopy;
  ASSERT_TRUE(byCopy.bake(copied, s)) << byCopy.lastBakeError();
  std::vector<Vec3> path = byCopy.calculatePath(from, to).corners;
  ASSERT_GT(path.size(), 2u);  // round the wall

  NavMeshWorld::forgetBakes();
  NavMeshWorld nav;
  ASSERT_TRUE(nav.bake(held, s)) << nav.lastBakeError();
  EXPECT_FALSE(nav.lastBakeReport().reused) << "a copied geometry is not a held one";
  EXPECT_EQ(nav.polygonCount(), byCopy.polygonCount());
  EXPECT_EQ(nav.calculatePath(from, to).corners, path);
  ASSERT_TRUE(nav.bake(recipe(ground, lift, {6, 0.5f, 6}), s));
  EXPECT_TRUE(nav.lastBakeReport().reused) << "the same meshes at the same places";
  EXPECT_EQ(nav.calculatePath(from, to).corners, path);

  struct Case {
    const char* what;
    NavGeometry geometry;
  };
  Mat4 turned = lift * glm::mat4_cast(angleAxis(90, vec::up));
  Case others[] = {
      {"the ground raised further", recipe(ground, glm::translate(Mat4(1.0f), Vec3(0, 0.5f, 0)), {6, 0.5f, 6})},
      {"the ground turned", recipe(ground, turned, {6, 0.5f, 6})},
      {"a box moved", recipe(ground, lift, {6, 0.5f, 5.5f})},
      {"another mesh of the same triangles", recipe(twin, lift, {6, 0.5f, 6})},
  };
  for (const Case& c : others) {
    ASSERT_TRUE(nav.bake(c.geometry, s)) << c.what;
    EXPECT_FALSE(nav.lastBakeReport().reused) << c.what;
  }
  EXPECT_EQ(nav.polygonCount(), byCopy.polygonCount()) << "the twin bakes as the ground";
  // The turned ground's wall runs along x: the way along it is straight.
  ASSERT_TRUE(nav.bake(others[1].geometry, s));
  EXPECT_TRUE(nav.lastBakeReport().reused);
  EXPECT_EQ(nav.calculatePath(from, to).corners.size(), 2u);

  NavMeshWorld::forgetBakes();
  NavMeshWorld::bakeAhead(recipe(ground, lift, {6, 0.5f, 6}), s);
  NavMeshWorld later;
  ASSERT_TRUE(later.bake(recipe(ground, lift, {6, 0.5f, 6}), s)) << later.lastBakeError();
  EXPECT_TRUE(later.lastBakeReport().reused);
  EXPECT_EQ(later.calculatePath(from, to).corners, path);

  Lists broken = listsOf(groundWithWall());
  (*broken.vertices)[1].x = kNaN;
  NavMeshWorld::bakeAhead(recipe(broken, lift, {6, 0.5f, 6}), s);
  EXPECT_FALSE(later.bake(recipe(broken, lift, {6, 0.5f, 6}), s));
  EXPECT_EQ(later.lastBakeError(), "no usable triangles");
  EXPECT_FALSE(later.hasMesh());
  NavGeometry nothing;
  nothing.addMesh(std::make_shared<const std::vector<Vec3>>(), std::make_shared<const std::vector<std::uint32_t>>(),
                  Mat4(1.0f));
  EXPECT_TRUE(nothing.empty());
}

// A full crowd makes room for more; past its limit an agent stays put and says it was refused.
// Agents far from the focus and agents with nowhere to go still arrive and hold.
TEST(NavCrowd, RoomGrowsWithTheAgentsUpToTheLimit) {
  NavMeshWorld nav(4, 16);
  NavGeometry g;
  g.addBox({0, -0.5f, 0}, {50, 0.5f, 50});
  ASSERT_TRUE(nav.bake(g));
  nav.setFocus({-40, 0, 0}, 10);  // all but the first column are far
  std::vector<NavAgentId> ids;
  for (int i = 0; i < 17; ++i) {
    Vec3 at(-40.0f + float(i % 4) * 20, 0, -20.0f + float(i / 4) * 8);
    ids.push_back(nav.addAgent(at));
    if (i < 16) nav.setDestination(ids.back(), at + Vec3(10, 0, 0));
  }
  EXPECT_EQ(nav.crowdCapacity(), 16);
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(nav.agentState(ids[size_t(i)]).onMesh) << i;
  NavAgentState refused = nav.agentState(ids.back());
  EXPECT_FALSE(refused.onMesh);
  EXPECT_TRUE(refused.refused);
  for (int i = 0; i < 60 * 8; ++i) nav.update(1.0f / 60);
  for (int i = 0; i < 16; ++i) {
    NavAgentState s = nav.agentState(ids[size_t(i)]);
    EXPECT_FALSE(s.hasPath) << "agent " << i << " at " << toString(s.position);
  }
  nav.removeAgent(ids[0]);
  EXPECT_TRUE(nav.warp(ids.back(), {0, 0, 0})) << "room again once one has gone";
}

// A crowd that grows while agents are under way (meeting, pathing round a standing one) takes
// them over as they are: they go on exactly as in a crowd that had the room from the start.
TEST(NavCrowd, GrowingChangesNothingTheAgentsDo) {
  NavGeometry g;
  g.addBox({0, -0.5f, 0}, {30, 0.5f, 30});
  g.addBox({0, 1, 4}, {6, 1, 0.5f});  // a wall to path round
  NavMeshWorld small(2), roomy(64);
  ASSERT_TRUE(small.bake(g));
  ASSERT_TRUE(roomy.bake(g));
  std::vector<NavAgentId> ids;
  auto add = [&](const Vec3& from, const Vec3& to) {
    NavAgentId a = small.addAgent(from), b = roomy.addAgent(from);
    ASSERT_EQ(a, b);
    if (from != to) {
      ASSERT_TRUE(small.setDestination(a, to));
      ASSERT_TRUE(roomy.setDestination(b, to));
    }
    ids.push_back(a);
  };
  auto run = [&](int frames) {
    for (int f = 0; f < frames; ++f) {
      small.update(1.0f / 60);
      roomy.update(1.0f / 60);
      for (NavAgentId id : ids) {
        NavAgentState s = small.agentState(id), r = roomy.agentState(id);
        ASSERT_LT(glm::length(s.position - r.position), 1e-4f) << "agent " << id << " frame " << f;
        ASSERT_LT(glm::length(s.velocity - r.velocity), 1e-4f) << "agent " << id << " frame " << f;
        ASSERT_EQ(s.hasPath, r.hasPath) << "agent " << id << " frame " << f;
      }
    }
  };
  add({0, 0, 0}, {0, 0, 0});      // stands in the way
  add({-8, 0, 0.1f}, {8, 0, 0.1f});
  run(30);
  add({8, 0, -0.1f}, {-8, 0, 0});  // room for 4
  add({0, 0, -10}, {0, 0, 12});    // round the wall
  run(45);
  for (int i = 0; i < 5; ++i) add({-10.0f + float(i) * 5, 0, -15}, {10.0f - float(i) * 5, 0, 15});  // room for 16
  EXPECT_EQ(small.crowdCapacity(), 16);
  run(60 * 25);
  for (NavAgentId id : ids) EXPECT_FALSE(small.agentState(id).hasPath) << "agent " << id << " arrived";
}

// An open 100 x 100 ground.
NavGeometry openGround() {
  NavGeometry g;
  g.addBox({0, -0.5f, 0}, {50, 0.5f, 50});
  return g;
}

// The facing turns towards the motion at the agent's angular speed; an about-turn goes round.
TEST(NavCrowd, FacingTurnsAtTheAngularSpeedAndGoesRound) {
  NavMeshWorld nav;
  ASSERT_TRUE(nav.bake(openGround()));
  NavAgentParams p;
  p.angularSpeed = 90;
  NavAgentId id = nav.addAgent({0, 0, 0}, p);
  nav.setFacing(id, vec::forward);
  ASSERT_TRUE(nav.setDestination(id, {0, 0, -30}));
  float yaw = 0;
  for (int i = 0; i < 60; ++i) {
    nav.update(1.0f / 60);
    Vec3 f = nav.agentState(id).facing;
    EXPECT_NEAR(glm::length(f), 1.0f, 1e-4f);
    float now = std::atan2(f.x, f.z) * 57.29578f;
    EXPECT_LE(deltaAngle(yaw, now), 1.5f + 1e-3f) << "frame " << i;
    yaw = now;
  }
  EXPECT_GT(yaw, 30.0f) << "went round, not over";
  for (int i = 0; i < 60 * 3; ++i) nav.update(1.0f / 60);
  EXPECT_NEAR(nav.agentState(id).facing.z, -1.0f, 1e-3f);
}

// Walking in from far away, an agent is stepped on every eighth frame, then on every other frame
// once near the focus and on every frame once close to it; it is shown moving every frame at its
// speed throughout, and, alone in the open, never samples velocities to avoid anything.
TEST(NavCrowdTiers, AnAgentComingInIsSteppedMoreOftenTheCloserItIs) {
  NavMeshWorld nav;
  ASSERT_TRUE(nav.bake(openGround()));
  nav.setFocus({-40, 0, 0}, 40, 15);
  NavAgentId id = nav.addAgent({40, 0, 0});
  ASSERT_TRUE(nav.setDestination(id, {-40, 0, 0}));
  for (int i = 0; i < 60; ++i) nav.update(1.0f / 60);  // under way, at full speed
  ASSERT_EQ(nav.agentState(id).tier, NavStepTier::Far);
  struct Seen { int frames = 0, steps = 0; };
  std::map<NavStepTier, Seen> seen;
  int samples = 0;
  for (int i = 0; i < 60 * 30 && nav.agentState(id).hasPath; ++i) {
    Vec3 was = nav.agentState(id).position;
    nav.update(1.0f / 60);
    NavAgentState s = nav.agentState(id);
    samples += nav.lastUpdateStats().velocitySamples;
    if (!s.hasPath || glm::length(s.position - Vec3(-40, 0, 0)) < 3) continue;  // slowing down at the end
    Seen& tier = seen[s.tier];
    ++tier.frames;
    tier.steps += nav.lastUpdateStats().stepped;
    EXPECT_NEAR(glm::length(s.position - was), 3.5f / 60, 0.01f) << "frame " << i;
  }
  EXPECT_FALSE(nav.agentState(id).hasPath) << "arrived";
  EXPECT_LT(glm::length(nav.agentState(id).position - Vec3(-40, 0, 0)), 0.2f);
  EXPECT_EQ(samples, 0);
  const std::pair<NavStepTier, int> strides[] = {{NavStepTier::Far, 8}, {NavStepTier::Near, 2}, {NavStepTier::Close, 1}};
  for (auto [tier, stride] : strides) {
    SCOPED_TRACE("stepped on one frame in " + std::to_string(stride));
    ASSERT_GT(seen[tier].frames, 60);
    EXPECT_NEAR(seen[tier].steps, seen[tier].frames / stride, 1);
  }
}

// Stepped on one frame in eight, a far agent still goes round a wall the way an agent stepped on
// every frame goes, and comes to a halt where that one does: it is stepped sooner where its way
// turns or ends, and carries on at its acceleration between its steps.
TEST(NavCrowdTiers, AFarAgentKeepsToItsWayRoundCornersAndHaltsWhereANearOneDoes) {
  NavAgentParams params;
  params.speed = 5;
  params.acceleration = 20;
  params.stoppingDistance = 1;
  std::vector<Vec3> way[2];
  int steps[2] = {0, 0};
  for (int far = 0; far < 2; ++far) {
    NavMeshWorld nav;
    ASSERT_TRUE(nav.bake(groundWithWall()));
    if (far) nav.setFocus({0, 0, 500}, 60, 25);
    NavAgentId id = nav.addAgent({-5, 0, -5}, params);
    ASSERT_TRUE(nav.setDestination(id, {5, 0, -5}));
    for (int i = 0; i < 60 * 12; ++i) {
      nav.update(1.0f / 60);
      way[far].push_back(nav.agentState(id).position);
      steps[far] += nav.lastUpdateStats().stepped;
    }
    EXPECT_EQ(nav.agentState(id).tier, NavStepTier::Idle) << "holding";
    EXPECT_EQ(nav.agentState(id).velocity, Vec3(0));
  }
  float off = 0;
  for (const Vec3& p : way[1]) {
    float nearest = INFINITY;
    for (const Vec3& q : way[0]) nearest = std::min(nearest, glm::length(p - q));
    off = std::max(off, nearest);
  }

  EXPECT_LT(off, 0.15f) << "the far agent's way is the near one's";
  EXPECT_LT(glm::length(way[1].back() - way[0].back()), 0.15f) << "and ends where it does";
  EXPECT_LT(steps[1], int(way[1].size()) / 3) << "stepped far less often";
}

// Stopped or let go at any frame between its steps, a far agent halts within the distance a
// near one does: it is stepped at once instead of carrying on at the velocity it chose before.
TEST(NavCrowdTiers, AFarAgentToldToStopHaltsAsSoonAsANearOne) {
  NavAgentParams params;
  params.speed = 9;
  params.acceleration = 8;
  for (int command = 0; command < 2; ++command) {
    for (int phase = 0; phase < 8; ++phase) {
      float slid[2];
      for (int far = 0; far < 2; ++far) {
        NavMeshWorld nav;
        ASSERT_TRUE(nav.bake(openGround()));
        if (far) nav.setFocus({0, 0, 500}, 60, 25);
        NavAgentId id = nav.addAgent({-40, 0, 0}, params);
        ASSERT_TRUE(nav.setDestination(id, {40, 0, 0}));
        for (int i = 0; i < 60 + phase; ++i) nav.update(1.0f / 60);
        Vec3 at = nav.agentState(id).position;
        if (command == 0) nav.setStopped(id, true);
        else nav.resetPath(id);
        for (int i = 0; i < 60 * 3; ++i) nav.update(1.0f / 60);
        EXPECT_EQ(nav.agentState(id).velocity, Vec3(0));
        slid[far] = glm::length(nav.agentState(id).position - at);
      }
      SCOPED_TRACE((command == 0 ? "stopped" : "path reset") + std::string(" at phase ") + std::to_string(phase));
      EXPECT_GT(slid[0], 1.0f) << "it was under way";
      EXPECT_LT(slid[1], slid[0] + 0.1f);
    }
  }
}

// An agent with nowhere to go costs the crowd nothing once it stands still, but the others
// still go round it; it is stepped again as soon as it is sent somewhere.
TEST(NavCrowdTiers, AnAgentGoingNowhereRestsAndIsStillGoneRound) {
  NavMeshWorld nav;
  ASSERT_TRUE(nav.bake(openGround()));
  NavAgentId idle = nav.addAgent({0, 0, 0});
  const Vec3 spot = nav.agentState(idle).position;
  for (int i = 0; i < 10; ++i) nav.update(1.0f / 60);
  EXPECT_EQ(nav.agentState(idle).tier, NavStepTier::Idle);
  EXPECT_EQ(nav.lastUpdateStats().resting, 1);
  EXPECT_EQ(nav.lastUpdateStats().stepped, 0);
  EXPECT_EQ(nav.lastUpdateStats().velocitySamples, 0);

  NavAgentId walker = nav.addAgent({-10, 0, 0.1f});
  ASSERT_TRUE(nav.setDestination(walker, {10, 0, 0.1f}));
  float closest = 100;
  for (int i = 0; i < 60 * 15 && nav.agentState(walker).hasPath; ++i) {
    nav.update(1.0f / 60);
    EXPECT_LE(nav.lastUpdateStats().stepped, 1);
    closest = std::min(closest, glm::length(nav.agentState(walker).position - nav.agentState(idle).position));
  }
  EXPECT_FALSE(nav.agentState(walker).hasPath) << "arrived";
  EXPECT_GT(closest, 0.9f) << "the walker went round the standing agent (radii 0.5)";
  EXPECT_EQ(nav.agentState(idle).position, spot) << "it was not pushed";

  ASSERT_TRUE(nav.setDestination(idle, {0, 0, 5}));
  nav.update(1.0f / 60);
  EXPECT_EQ(nav.agentState(idle).tier, NavStepTier::Close);
  EXPECT_EQ(nav.lastUpdateStats().resting, 0);
  for (int i = 0; i < 60 * 4; ++i) nav.update(1.0f / 60);
  EXPECT_LT(glm::length(nav.agentState(idle).position - Vec3(0, 0, 5)), 0.2f);
}

// Agents meeting head on pass each other without walking through, in every tier; the careful
// ones sample velocities to get out of each other's way.
TEST(NavCrowdTiers, AgentsMeetingHeadOnPassEachOtherInEveryTier) {
  const std::pair<float, NavStepTier> cases[] = {{0.0f, NavStepTier::Close}, {14.0f, NavStepTier::Near}, {45.0f, NavStepTier::Far}};
  for (auto [focusAt, tier] : cases) {
    SCOPED_TRACE("focus " + std::to_string(focusAt) + " m away");
    NavMeshWorld nav;
    ASSERT_TRUE(nav.bake(openGround()));
    nav.setFocus({0, 0, focusAt}, 20, 10);
    NavAgentId a = nav.addAgent({-8, 0, 0}), b = nav.addAgent({8, 0, 0.05f});
    ASSERT_TRUE(nav.setDestination(a, {8, 0, 0}));
    ASSERT_TRUE(nav.setDestination(b, {-8, 0, 0.05f}));
    nav.update(1.0f / 60);
    EXPECT_EQ(nav.agentState(a).tier, tier);
    float closest = 100;
    int samples = 0;
    for (int i = 0; i < 60 * 15 && (nav.agentState(a).hasPath || nav.agentState(b).hasPath); ++i) {
      nav.update(1.0f / 60);
      samples += nav.lastUpdateStats().velocitySamples;
      closest = std::min(closest, glm::length(nav.agentState(a).position - nav.agentState(b).position));
    }
    EXPECT_FALSE(nav.agentState(a).hasPath);
    EXPECT_FALSE(nav.agentState(b).hasPath);
    EXPECT_GT(closest, 0.8f);
    if (tier == NavStepTier::Far) EXPECT_EQ(samples, 0);
    else EXPECT_GT(samples, 0);
  }
}

TEST(NavCrowd, TwoHundredAgentsCrossTheFieldTogether) {
  NavMeshWorld nav;
  NavGeometry g;
  g.addBox({0, -0.5f, 0}, {50, 0.5f, 50});
  ASSERT_TRUE(nav.bake(g));
  std::vector<NavAgentId> ids;
  for (int i = 0; i < 200; ++i) {
    float x = -45.0f + float(i % 20) * 2, z = -10.0f + float(i / 20) * 2;
    ids.push_back(nav.addAgent({x, 0, z}));
    ASSERT_TRUE(nav.setDestination(ids.back(), {x + 50, 0, z}));
  }
  for (int i = 0; i < 30 * 25; ++i) nav.update(1.0f / 30);
  for (NavAgentId id : ids) {
    NavAgentState s = nav.agentState(id);
    EXPECT_FALSE(s.hasPath) << "agent " << id << " at " << toString(s.position);
  }
}

}  // namespace
}  // namespace sh
