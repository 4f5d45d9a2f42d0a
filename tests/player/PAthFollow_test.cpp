/*
 * Steps waypoint followers through simulated time and checks that they go round, stop for traffic,
 * hurry when followed and sound a horn. follower() and obstacle() do their work between
 * beginConstruction() and endConstruction(), so everything is set before the frames run, and the
 * tests then read the public fields. The distance passed picks the behaviour: the vehicles here
 * use 10, the walkers a negative value, and 3 leaves the follower inactive.
 */
#include "engine/EngineFixture.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/audio/AudioService.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Collider.h"
#include "player/PAthFollow.h"

using namespace sh;

namespace {

// A walker or vehicle at the origin facing +z, with its waypoints.
PAthFollow& follower(float distanceToTruck, const std::vector<Vec3>& waypoints, bool walkMan = false) {
  // Holds the new objects back until the distance, clip and waypoints are in place. A component
  // started earlier would find an empty waypoint list.
  Engine::get().beginConstruction();
  GameObject& g = GameObject::Create(walkMan ? "Ranger" : "Jeep");
  PAthFollow& p = g.AddComponent<PAthFollow>();
  p.distanceToTruck = distanceToTruck;
  p.walkMan = walkMan;
  if (walkMan) g.AddComponent<Animator>().AddParameter("Walk", AnimatorParameterType::Bool);
  AudioSource& s = g.AddComponent<AudioSource>();
  // A sound at the start would be counted as a horn and upset the walker's expected numbers.
  s.playOnAwake = false;
  s.clip = AudioClip::Create("horn", 0.4f);
  int i = 0;
  for (const Vec3& w : waypoints) {
    GameObject& point = GameObject::Create("Waypoint" + std::to_string(i++));
    point.transform().setPosition(w);
    p.wayPointList.push_back(&point.transform());
  }
  Engine::get().endConstruction();
  return p;
}

// A box tagged `tag` standing on the ground at `at`.
GameObject& obstacle(const std::string& tag, const Vec3& at) {
  Engine::get().beginConstruction();
  GameObject& g = GameObject::Create("Obstacle");
  g.setTag(tag);
  // The box is 2 high, so raising its centre by 1 puts it on the ground. It also reaches 1 towards
  // the follower: placed at z = 6, its near face is at 5.
  g.transform().setPosition(at + Vec3(0, 1, 0));
  g.AddComponent<BoxCollider>().size = Vec3(2, 2, 2);
  Engine::get().endConstruction();
  return g;
}

Vec3 where(const PAthFollow& p) { return p.transform().position(); }

}  // namespace

class PathFollowTest : public EngineTest {};

TEST_F(PathFollowTest, BetweenZeroAndFiveItNeverMovesNorLooks) {
  PAthFollow& p = follower(3.0f, {{0, 0, 20}});
  // Near enough to be seen by any look ahead, so an empty hit shows that none was made.
  obstacle("traffic", {0, 0, 2});
  seconds(2.0f);
  EXPECT_EQ(where(p), Vec3(0, 0, 0));
  EXPECT_EQ(p.hit.collider, nullptr);  // no ray was cast
  EXPECT_TRUE(p.nowMove);
}

// At 4 a second, eight seconds cover 32. Coming to the fifth entry takes 4 + 4 + 4 + 5.7, about
// 17.7, so the list is long enough to be cut at five. The waypoints' heights of 3 and -2 must not
// lift or sink the vehicle.
TEST_F(PathFollowTest, AVehicleMovesRoundItsLoopLevelWithItself) {
  PAthFollow& p = follower(10.0f, {{0, 3, 4}, {4, -2, 4}, {4, 0, 0}});
  std::vector<int> visited;
  for (int i = 0; i < 400; ++i) {
    frames(1, 0.02f);
    if (visited.empty() || visited.back() != p.currentWayPoint) visited.push_back(p.currentWayPoint);
  }
  EXPECT_EQ(std::vector<int>(visited.begin(), visited.begin() + 5), (std::vector<int>{0, 1, 2, 0, 1}));
  EXPECT_FLOAT_EQ(where(p).y, 0.0f);
  EXPECT_FLOAT_EQ(p.wayPointList[0]->position().y, 0.0f);  // the waypoint was brought level
}

TEST_F(PathFollowTest, AVehicleStaysHeldWhileTrafficStandsInFront) {
  PAthFollow& p = follower(10.0f, {{0, 0, 50}});
  GameObject& traffic = obstacle("traffic", {0, 0, 6});
  bool pausedTyres = false;
  for (int i = 0; i < 180; ++i) {  // three seconds: a new stop every time one ends
    frames(1);
    // Collected over all frames, because the flag need not be set in the last one.
    pausedTyres |= p.pauseTyre;
  }
  EXPECT_EQ(where(p), Vec3(0, 0, 0));
  EXPECT_TRUE(pausedTyres);  // from the second stop of a cycle on
  EXPECT_EQ(p.t, 0.5f);
  Destroy(&traffic);
  // A stop lasts 0.5 s, so at least half a second of driving remains, about 2 at a speed of 4.
  seconds(1.0f);
  EXPECT_GT(where(p).z, 1.0f);
}

TEST_F(PathFollowTest, OtherTagsDoNotStopAVehicle) {
  PAthFollow& p = follower(10.0f, {{0, 0, 50}});
  obstacle("Player", {0, 0, 6});
  frames(1);
  EXPECT_TRUE(p.nowMove);
  EXPECT_NE(p.hit.collider, nullptr);  // seen, but not a stop tag
}

TEST_F(PathFollowTest, AFollowerBehindDoublesTheSpeedForFourPointTwoSeconds) {
  // The waypoint is too far to be reached, so arriving cannot disturb the distance. In all 4.32 s
  // pass: 33.6 at the double speed and 0.48 after it, about 34.1.
  PAthFollow& p = follower(10.0f, {{0, 0, 500}});
  obstacle("Play", {0, 0, -8});
  frames(1, 0.02f);
  EXPECT_TRUE(p.incresse);
  EXPECT_FLOAT_EQ(p.speed, 8.0f);
  seconds(4.1f, 0.02f);
  EXPECT_FLOAT_EQ(p.speed, 8.0f);
  seconds(0.2f, 0.02f);
  EXPECT_FLOAT_EQ(p.speed, 4.0f);
  EXPECT_FALSE(p.incresse);
  // Travelled about 4.2 s at 8 and the rest at 4.
  EXPECT_NEAR(where(p).z, 4.2f * 8.0f + 0.12f * 4.0f, 0.5f);
}

TEST_F(PathFollowTest, AWalkerSoundsAtItsThirdAndFourthStopThenCountsAfresh) {
  PAthFollow& p = follower(-4.0f, {{0, 0, 50}}, true);
  Animator& animator = *p.GetComponent<Animator>();
  frames(1);
  EXPECT_TRUE(animator.GetBool("Walk"));
  GameObject& traffic = obstacle("traffic", {0, 0, 3});
  std::vector<int> hornsAtStop;
  int stops = 0;
  bool wasMoving = true;
  for (int i = 0; i < 60 * 14; ++i) {  // five stops of 3 s each
    frames(1);
    // Counts the change from moving to standing, not the frames spent standing. The horns are read
    // as the stop begins, so a sound made by that stop is included.
    if (wasMoving && !p.nowMove) {
      ++stops;
      hornsAtStop.push_back(audio::nullBackend()->count("horn"));
      EXPECT_FALSE(animator.GetBool("Walk"));
    }
    wasMoving = p.nowMove;
  }
  EXPECT_EQ(stops, 5);
  // Silent twice, then one horn each at the third and fourth stop. The fifth adds none and leaves
  // the counter at 1, the first of a new round.
  EXPECT_EQ(hornsAtStop, (std::vector<int>{0, 0, 1, 2, 2}));
  EXPECT_EQ(p.HornCounter, 1);
  EXPECT_EQ(p.t, 3.0f);
  Destroy(&traffic);
  // Longer than a whole stop of 3 s, so the walker is free again however much of the last one was
  // left.
  seconds(3.5f);
  EXPECT_TRUE(animator.GetBool("Walk"));
  EXPECT_GT(where(p).z, 1.0f);
}

TEST_F(PathFollowTest, NoWaypointsOrOneWaypointIsNoTrouble) {
  PAthFollow& none = follower(10.0f, {});
  PAthFollow& one = follower(-3.0f, {{0, 0, 2}}, true);
  // Two seconds of frames show that the missing waypoints are logged once and not per frame, and
  // that a single waypoint keeps the index at 0 after arrival.
  seconds(2.0f);
  EXPECT_EQ(where(none), Vec3(0, 0, 0));
  EXPECT_EQ(log().count("PAthFollow on Jeep: no waypoints; it stays where it is"), 1);
  EXPECT_TRUE(approxEqual(where(one), Vec3(0, 0, 2)));  // arrived and stays
  EXPECT_EQ(one.currentWayPoint, 0);
}
