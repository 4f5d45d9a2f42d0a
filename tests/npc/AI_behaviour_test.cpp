/*
 * Drives a single NPC through its attack, follow, patrol, turn, animation and start-up rules in a
 * simulated scene and checks the state it ends in. The NpcTest fixture supplies the player, the
 * registry and the log; helpers build an NPC, and time moves only when a test calls seconds or
 * frames. Many tests first call quiet to stop the NPC's own routines, then start one coroutine or
 * call one method, so that nothing else writes the fields under test. Table-driven tests rebuild
 * the scene for each row, so state such as the clock or the patrol direction does not leak between
 * rows.
 */
#include "npc/NpcFixture.h"
#include "platform/engine/Random.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/animation/Animator.h"
#include "platform/kit/WaypointGroup.h"

using namespace sh;

namespace {
// Builds a route whose waypoints are children named from "Waypoint1" up. An empty `present` means
// no gaps; otherwise it needs at least one entry per point, since it is indexed unchecked. A false
// entry still creates the child object but puts a null in the list, so later indices keep their
// place.
WaypointGroup& route(std::vector<Vec3> points, std::vector<bool> present = {}) {
  Engine::get().beginConstruction();
  GameObject& g = GameObject::Create("Route");
  WaypointGroup& group = g.AddComponent<WaypointGroup>();
  for (size_t i = 0; i < points.size(); ++i) {
    GameObject& w = GameObject::Create("Waypoint" + std::to_string(i + 1), &g.transform());
    w.transform().setPosition(points[i]);
    group.wayPoints.emplace_back(present.empty() || present[i] ? &w.transform() : nullptr);
  }
  Engine::get().endConstruction();
  return group;
}
}  // namespace

// Attack distance rules of a single attack step, with the target in view and the scene older
// than a second.
TEST_F(NpcTest, AttackStepChasesBeyondShootRangeStopsAndFacesWithinItAndFiresWhenFacing) {
  struct Case {
    const char* what;
    Vec3 at;
    float yaw;
    float shootRangeOffset;  // shootRange = the step's distance + this; NAN: the default 15
    bool chases, turns, fires;
  };
  // NAN works as the "leave it alone" marker because 0 is itself a tested offset. It must be
  // tested with isnan, as NAN compares unequal even to itself.
  const float kDefault = NAN;
  const Case cases[] = {
      {"20 units away: chase", {0, 0, 20}, 180, kDefault, true, false, false},
      {"10 units away, facing it: fire", {0, 0, 10}, 180, kDefault, false, false, true},
      {"10 units away, facing 40 degrees off: turn, no shot yet", {3, 0, 10}, 220, kDefault, false, true, false},
      {"exactly at shootRange: stop and turn, no shot", {3, 0, 10}, 0, 0.0f, false, true, false},
      {"just inside shootRange and facing: fire", {0, 0, 10}, 180, 0.01f, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The test framework has already run SetUp once before this body and runs TearDown once more
    // after it, so both must bear being called twice in a row.
    SetUp();
    seconds(1.1f);
    AI& ai = hostile(c.at, c.yaw);
    quiet(ai);
    // The range is derived from the measured distance, height difference included, so an offset of
    // 0 lands exactly on the boundary. For {3, 0, 10} that distance is not a round 10, and a
    // literal would miss it.
    if (!std::isnan(c.shootRangeOffset))
      ai.shootRange = distance(ai.transform().position(), player->transform().position()) + c.shootRangeOffset;
    // A yaw of 0 in the table is a marker, not a heading: it is replaced here, once the NPC's
    // position is known.
    if (c.yaw == 0) ai.transform().setRotation(euler(0, yawForDot(ai, 0.2f), 0));  // not behind
    ai.TargetPlayer();
    // Taken before the step, so that a destination that already lay near the player does not pass
    // for a chase.
    Vec3 before = ai.agent->destination();
    // No frame is advanced before the checks, so they rely on StartCoroutine running the routine
    // up to its first wait at once.
    ai.StartCoroutine(ai.AttackTarget(), "AttackTarget");
    EXPECT_TRUE(ai.targetVisible);
    bool headsForPlayer = distance(ai.agent->destination(), player->transform().position()) < 1.5f &&
                          !approxEqual(before, ai.agent->destination());
    EXPECT_EQ(headsForPlayer && !ai.agent->isStopped, c.chases);
    EXPECT_EQ(ai.turning, c.turns);
    // "Shoot" marks the decision to fire; the shot itself comes only after the wind-up, which the
    // next test measures.
    EXPECT_EQ(ai.routine == "Shoot", c.fires);
    if (!c.chases) {
      EXPECT_TRUE(ai.agent->isStopped);
    }
    TearDown();
  }
}

TEST_F(NpcTest, AShotIsFiredAfterTheWindUpAndHoldsTheNpcForTwoSeconds) {
  seconds(1.1f);
  AI& ai = hostile({0, 0, 10}, 180);
  quiet(ai);
  ai.TargetPlayer();
  ai.StartCoroutine(ai.StandWatch(), "StandWatch");
  ASSERT_EQ(ai.routine, "Shoot");
  EXPECT_FALSE(ai.attackFinished);
  // Together the two waits bracket the shot: none at 0.3 s, exactly one by 0.4 s.
  seconds(0.3f);
  EXPECT_EQ(ai.NPCAttackComponent->shotsFired, 0) << "wind-up of delayShootTime";
  seconds(0.1f);
  EXPECT_EQ(ai.NPCAttackComponent->shotsFired, 1);
  EXPECT_FLOAT_EQ(ai.attackTime, ai.NPCAttackComponent->lastFireTime + 2);
  EXPECT_LT(pc->hitPoints, 100.0f) << "a rifle shot at 10 units hits";

  // A travel order during the attack changes nothing.
  Vec3 dest = ai.agent->destination();
  float speed = ai.agent->speed;
  // Gives the order a speed to hand over, so that one which got through would show in the agent's
  // speed as well as its destination.
  ai.speedAmt = 3;
  ai.TravelToPoint(Vec3(40, 0, 40));
  EXPECT_TRUE(approxEqual(ai.agent->destination(), dest));
  EXPECT_EQ(ai.agent->speed, speed);
  EXPECT_TRUE(ai.agent->isStopped);
}

TEST_F(NpcTest, AFollowerStandsWalksAndRunsByItsDistanceToThePlayer) {
  struct Case {
    float distance;
    float lastRunAgo;
    // A fourth value, "keep", means the step must leave the speed as it was.
    const char* speed;  // "idle", "walk" or "run"
  };
  // The rows at 4 units differ only in the last run time: 10 s ago allows the drop to a walk, 1 s
  // ago falls inside the 2 s hold.
  const Case cases[] = {{2, 10, "idle"}, {4, 10, "walk"}, {4, 1, "keep"}, {6, 10, "run"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.distance) + " " + c.speed);
    SetUp();
    seconds(3);
    AI& ai = npc({.name = "Follower", .faction = 1, .standWatch = true, .followPlayer = true}, {c.distance, 0, 0});
    quiet(ai);
    Vec3 p = ai.transform().position();
    ai.transform().setPosition(Vec3(p.x, player->transform().position().y, p.z));  // distance in the plane
    ai.lastRunTime = Time::time() - c.lastRunAgo;
    // An odd value that no speed setting is expected to match, so the "keep" row can tell an
    // untouched field from a rewritten one.
    ai.speedAmt = 0.123f;
    ai.StartCoroutine(ai.StandWatch(), "StandWatch");
    std::string s = c.speed;
    if (s == "idle") {
      EXPECT_EQ(ai.speedAmt, 0);
      EXPECT_EQ(ai.stepInterval, -1);
    } else if (s == "walk") {
      EXPECT_EQ(ai.speedAmt, ai.walkSpeed);
    } else if (s == "run") {
      EXPECT_EQ(ai.speedAmt, ai.runSpeed);
      // A run decision stamps the current time, which is what starts the 2 s hold.
      EXPECT_FLOAT_EQ(ai.lastRunTime, Time::time());
    } else {
      EXPECT_EQ(ai.speedAmt, 0.123f) << "within 2 s of the last run decision the speed stays";
    }
    TearDown();
  }
}

TEST_F(NpcTest, PickNextWaypointPingPongsAndStepsOverEmptyEntries) {
  struct Case {
    int count;
    std::vector<bool> present;
    int start;
    bool backwards;
    std::vector<int> expected;  // indices visited after `start`
  };
  // In the last row index 1 is empty: from 0 the step passes over it to 2, then 3, turns back to
  // 2, passes over 1 again to reach 0, turns, and lands on 2.
  const Case cases[] = {
      {2, {}, 0, false, {1, 0, 1, 0}},
      {3, {}, 0, false, {1, 2, 1, 0, 1}},
      {3, {}, 2, false, {1, 0, 1}},  // at the last index going forwards: n - 2 and turn
      {4, {true, false, true, true}, 0, false, {2, 3, 2, 0, 2}},
  };
  for (const Case& c : cases) {
    SetUp();
    std::vector<Vec3> points;
    for (int i = 0; i < c.count; ++i) points.push_back(Vec3(10.0f * i, 0, 30));
    WaypointGroup& group = route(points, c.present);
    AI& ai = hostile({0, 0, 40});
    quiet(ai);
    ai.waypointGroup = &group;
    ai.countBackwards = c.backwards;
    int i = c.start;
    std::vector<int> got;
    for (size_t k = 0; k < c.expected.size(); ++k) {
      // Each result is fed back as the next index, while the direction stays in the NPC between
      // calls. With three waypoints, index 1 leads to 2 on the way out and to 0 on the way back.
      i = group.indexOf(ai.PickNextWaypoint(i));
      got.push_back(i);
    }
    EXPECT_EQ(got, c.expected) << c.count << " waypoints from " << c.start;
    TearDown();
  }
}

TEST_F(NpcTest, PatrolOverOneWaypointEndsStandingWatchThere) {
  WaypointGroup& group = route({{10, 0, 30}});
  AI& ai = npc({.name = "Walker", .faction = 1, .waypointGroup = &group}, {10, 0, 25});
  EXPECT_EQ(ai.routine, "Patrol");
  seconds(8);
  EXPECT_EQ(ai.routine, "StandWatch");
  // The post has moved from the spawn point to the waypoint, so standing watch keeps the NPC there
  // instead of sending it back.
  EXPECT_TRUE(approxEqual(ai.startPosition, Vec3(10, 0, 30)));
  EXPECT_LT(distance(ai.transform().position(), Vec3(10, 0, 30)), ai.pickNextDestDist + 0.5f);
}

TEST_F(NpcTest, PatrolOverTwoWaypointsGoesBackAndForth) {
  WaypointGroup& group = route({{10, 0, 30}, {10, 0, 40}});
  AI& ai = npc({.name = "Walker", .faction = 1, .waypointGroup = &group}, {10, 0, 25});
  std::vector<std::string> visited;
  // The loop stops at the fourth change so the list can be compared exactly. The cap of 2400
  // frames ends it for a stuck NPC, whose short list then fails the comparison.
  for (int i = 0; i < 60 * 40 && visited.size() < 4; ++i) {
    frames(1);
    std::string now = ai.curWayPoint ? ai.curWayPoint->gameObject().name() : "-";
    // Only changes are recorded. A frame without a current waypoint adds "-", so the comparison
    // also fails if the patrol ever loses its target.
    if (visited.empty() || visited.back() != now) visited.push_back(now);
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"Waypoint1", "Waypoint2", "Waypoint1", "Waypoint2"}));
  EXPECT_EQ(ai.routine, "Patrol");
}

TEST_F(NpcTest, AFirstWaypointThatIsEmptyOrMissingMakesTheNpcStandWatchAtItsPost) {
  // The second entry is valid, yet the NPC must not move on to it: an empty first waypoint is not
  // stepped over the way PickNextWaypoint steps over later gaps. For B, 7 lies past the end of the
  // two entries.
  WaypointGroup& group = route({{10, 0, 30}, {10, 0, 40}}, {false, true});
  AI& a = npc({.name = "A", .faction = 1, .waypointGroup = &group}, {0, 0, 25});
  AI& b = npc({.name = "B", .faction = 1, .waypointGroup = &group, .firstWaypoint = 7}, {5, 0, 25});
  EXPECT_EQ(a.routine, "StandWatch");
  EXPECT_EQ(b.routine, "StandWatch");
  seconds(2);
  EXPECT_LT(distance(a.transform().position(), Vec3(0, 0.05f, 25)), 0.5f);
}

TEST_F(NpcTest, ATurnEndsAtOnceTowardAnAxisAlignedPointAndAfterItsTimerOtherwise) {
  AI& ai = hostile({0, 0, 40}, 0);
  quiet(ai);
  Quat before = ai.transform().rotation();
  // The NPC faces directly away from this point, yet the turn ends without rotating it at all,
  // hence the exact comparison below.
  ai.StartTurn(Vec3(0, 0, 10), 20, 2, false);  // due south: v.x is 0
  EXPECT_FALSE(ai.turning);
  EXPECT_TRUE(glm::all(glm::equal(ai.transform().rotation(), before)));

  ai.StartTurn(Vec3(30, 0, 10), 0.05f, 2, false);  // far too slow to face it in 2 s
  seconds(1.9f);
  EXPECT_TRUE(ai.turning);
  seconds(0.2f);
  EXPECT_FALSE(ai.turning);
  // (30, 0, -30) is the direction from the NPC at z = 40 to the point (30, 0, 10). The timer ended
  // the turn, not the NPC reaching that heading.
  EXPECT_GT(angle(ai.transform().forward(), Vec3(30, 0, -30)), 10.0f);

  ai.StartTurn(Vec3(30, 0, 10), 20, 2, false);
  seconds(0.5f);
  EXPECT_LT(angle(ai.transform().forward(), Vec3(30, 0, -30)), 1.0f) << "an exponential approach";
  // Only 0.5 s of the 2 s timer has run, so the turn can end here only by being cancelled. The
  // cancel flag must be down again afterwards.
  ai.GoToPosition(Vec3(5, 0, 5), false);
  frames(1);
  EXPECT_FALSE(ai.turning) << "GoToPosition cancels the turn";
  EXPECT_FALSE(ai.cancelRotate);
}

TEST_F(NpcTest, ModelYawMovesAtMostHalfATurnPerSecond) {
  AI& ai = hostile({0, 0, 40});
  quiet(ai);
  ai.movingYaw = 90;
  ai.idleYaw = 0;
  // A positive step interval counts as moving, so the yaw heads for movingYaw rather than idleYaw.
  ai.stepInterval = 1;
  ai.StartCoroutine(ai.UpdateModelYaw(), "UpdateModelYaw");
  // Read after the start, because the routine's first step may already have moved the yaw.
  float started = ai.yawAmt;
  seconds(0.25f);
  EXPECT_NEAR(ai.yawAmt - started, 45, 0.01f);
  // The remaining 45 degrees need only 0.25 s; the rest of the second shows that the yaw stops at
  // its goal without overshooting.
  seconds(1);
  EXPECT_FLOAT_EQ(ai.yawAmt, 90);
  EXPECT_NEAR(eulerAngles(ai.objectWithAnims->localRotation()).y, 90, 0.01f);
}

TEST_F(NpcTest, SetSpeedChoosesTheClipAndFootstepIntervalFromSpeedAndPath) {
  AI& ai = hostile({0, 0, 40});
  quiet(ai);
  Animation& clips = *ai.AnimationComponent;
  ai.agent->SetDestination(Vec3(0, 0, 60));
  frames(1);
  // SetSpeed falls back to idle without a path, so the run and walk checks would mean nothing if
  // this did not hold.
  ASSERT_TRUE(ai.agent->hasPath());
  ai.SetSpeed(ai.runSpeed);
  EXPECT_EQ(ai.stepInterval, ai.runStepTime);
  seconds(0.5f);
  EXPECT_TRUE(clips.IsPlaying("run"));
  ai.SetSpeed(ai.walkSpeed);
  EXPECT_EQ(ai.stepInterval, ai.walkStepTime);
  ai.agent->ResetPath();
  frames(1);
  ai.SetSpeed(ai.runSpeed);
  EXPECT_EQ(ai.stepInterval, -1) << "no path: idle whatever the speed";
}

TEST_F(NpcTest, SetSpeedWithAnimatorParametersKeepsAttackingWhileAnAttackRuns) {
  Engine::get().beginConstruction();
  GameObject& g = BuildNpc({.name = "Animated", .faction = 2, .standWatch = true}, {0, 0, 40});
  Animator& animator = g.AddComponent<Animator>();
  for (const char* p : {"Idle", "Walk", "Run", "Attacking"}) animator.AddParameter(p, AnimatorParameterType::Bool);
  AI& ai = *g.GetComponent<AI>();
  ai.useMecanim = true;
  ai.objectWithAnims = &g.transform();
  Engine::get().endConstruction();
  frames(1);
  quiet(ai);
  EXPECT_TRUE(animator.GetBool("Idle"));
  // Stands in for a running attack: the parameter is set by hand, and attackFinished alone tells
  // SetSpeed to leave it.
  animator.SetBool("Attacking", true);
  ai.attackFinished = false;
  ai.SetSpeed(0);
  EXPECT_FALSE(animator.GetBool("Idle"));
  EXPECT_TRUE(animator.GetBool("Attacking")) << "unchanged while the attack runs";
  ai.attackFinished = true;
  // Finishing is paired with an attack time in the past, so the hold after a shot is over too and
  // idle may return.
  ai.attackTime = Time::time() - 1;
  ai.SetSpeed(0);
  EXPECT_TRUE(animator.GetBool("Idle"));
  EXPECT_FALSE(animator.GetBool("Attacking"));
}

TEST_F(NpcTest, SpawnChanceHuntAndBadSetUpsAreHandledOnce) {
  Random::Seed(3);
  AI& stays = npc({.name = "Stays", .faction = 2, .standWatch = true}, {0, 0, 40});
  GameObject& goneObj = BuildNpc({.name = "Gone", .faction = 2, .standWatch = true}, {5, 0, 40});
  // Must be set before the frames below, during which the spawn roll removes the NPC.
  goneObj.GetComponent<AI>()->randomSpawnChance = 0;
  frames(2);
  EXPECT_EQ(registry->liveNpcs().size(), 1u);
  EXPECT_EQ(registry->liveNpcs()[0], &stays);
  EXPECT_EQ(FindObjectsOfType<AI>().size(), 1u) << "a spawn chance of 0 removes the NPC";

  AI& hunter = npc({.name = "Hunter", .faction = 1, .huntPlayer = true}, {0, 0, 80});
  EXPECT_EQ(hunter.factionNum, 2);
  EXPECT_EQ(hunter.attackRange, 2048);
  // Two fields are involved: the hunt raises attackRange to 2048, while attackRangeAmt keeps the
  // 30 it took earlier.
  EXPECT_EQ(hunter.attackRangeAmt, 30) << "the range in force is the enable step's";
  EXPECT_EQ(hunter.routine, "AttackTarget");
  EXPECT_TRUE(hunter.target == hunter.playerTransform);

  // Off the mesh: the navigation message, once, and no behaviour.
  AI& lost = npc({.name = "Lost", .faction = 2, .standWatch = true}, {500, 0, 500});
  EXPECT_EQ(lost.routine, "none");
  EXPECT_EQ(log().count("<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition NPC closer to navmesh."), 1);

  // A model without its clip player: logged once, and the NPC stands still.
  Engine::get().beginConstruction();
  GameObject& stiff = BuildNpc({.name = "Stiff", .faction = 2, .standWatch = true}, {20, 0, 40});
  // The transform is valid but carries no clip player, so checking the pointer for null would not
  // catch this set-up.
  stiff.GetComponent<AI>()->objectWithAnims = stiff.transform().Find("Model/Hips");  // no clip player there
  Engine::get().endConstruction();
  frames(2);
  EXPECT_EQ(stiff.GetComponent<AI>()->routine, "none");
  EXPECT_EQ(log().count("NPC Stiff: no clip player on its model"), 1);

  // No agent, no clip player and no registry: one line each, then it stands still.
  Destroy(registry->gameObject().GetComponent<NpcRegistry>());
  // Lets the destroyed registry go before the next NPC looks for one.
  frames(1);
  Engine::get().beginConstruction();
  GameObject& bare = GameObject::Create("Bare");
  bare.transform().setPosition(Vec3(10, 0, 10));
  AI& broken = bare.AddComponent<AI>();
  Engine::get().endConstruction();
  // Long enough for a message repeated by a running routine to push its count above 1.
  seconds(2);
  EXPECT_EQ(broken.routine, "none");
  EXPECT_EQ(log().count("NPC Bare: no navigation agent"), 1);
  EXPECT_EQ(log().count("NPC Bare: no clip player on its model"), 1);
  EXPECT_EQ(log().count("NPC Bare: no \"NPC Manager\" with an NPC registry in the scene"), 1);
}

TEST_F(NpcTest, AnNpcSwitchedOffDuringAnAttackAndATurnFightsAgainWhenSwitchedOn) {
  seconds(1.1f);
  AI& ai = hostile({3, 0, 10}, 180);
  seconds(2);
  // Attacks come and go, so the test steps frame by frame to catch one in progress rather than
  // guess its moment.
  for (int i = 0; i < 600 && ai.attackFinished; ++i) frames(1);
  ASSERT_FALSE(ai.attackFinished) << "an attack under way";
  // Slow enough that the turn is still running when the object is switched off. That stops the
  // routines which would have cleared the attack and turn state.
  ai.StartTurn(Vec3(30, 0, 25), 0.01f, 2, false);
  ASSERT_TRUE(ai.turning);
  ai.gameObject().SetActive(false);
  frames(1);
  ai.gameObject().SetActive(true);
  // Counted after switching back on, so only new shots satisfy the check; 4 s outlasts the
  // two-second hold of an earlier shot.
  int shots = ai.NPCAttackComponent->shotsFired;
  seconds(4);
  EXPECT_GT(ai.NPCAttackComponent->shotsFired, shots) << "the stopped attack no longer holds it";
}
