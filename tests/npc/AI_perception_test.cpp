/*
 * Checks what an NPC sees, hears and targets by setting its state by hand and running single
 * perception steps. All tests but the last stop the NPC's coroutines with quiet, call CanSeeTarget
 * or the registry's FindClosestTarget themselves, and read the result from the AI's fields. The
 * table tests build a new player, registry and NPC for each row. The last test lets the real
 * behaviour run and counts its sight queries.
 */
#include <functional>

#include "npc/NpcFixture.h"

using namespace sh;

namespace {
// One row of the sight table. A null `before` leaves the plain setup; `visible` and `behind` are
// the targetVisible and playerIsBehind expected after one step.
struct SightCase {
  const char* what;
  int faction;
  Vec3 at;
  float yawOrDot;  // yaw in degrees, or with `dot` set the facing's dot product with the sight line
  bool dot;
  std::function<void(AI&, PlayerMovement&)> before;
  bool visible;
  bool behind;
};
}  // namespace

TEST_F(NpcTest, SightTableSettlingFactionOneBehindRuleSprintAndRecentHits) {
  // The behind rule starts between a dot of -0.44 and -0.46, on a level sight line a facing about
  // 116 to 117 degrees away from the player. The three rows at -0.9 are far past it, yet a sprint,
  // a recent hit or a timeout still ahead lifts the rule, so playerIsBehind stays false too.
  const SightCase cases[] = {
      {"plain view", 2, {0, 0, 10}, 180, false, nullptr, true, false},
      {"first second after the spawn", 2, {0, 0, 10}, 180, false, [](AI& a, PlayerMovement&) { a.spawnTime = Time::time() - 0.5f; }, false, false},
      {"beyond the perception range", 2, {0, 0, 35}, 180, false, nullptr, false, false},
      {"faction 1 not hurt: the player's own capsule blocks", 1, {0, 0, 10}, 180, false, nullptr, false, false},
      {"faction 1 hurt by the player", 1, {0, 0, 10}, 180, false, [](AI& a, PlayerMovement&) { a.playerAttacked = true; }, true, false},
      {"behind at dot -0.46", 2, {3, 0, 10}, -0.46f, true, nullptr, false, true},
      {"beside at dot -0.44", 2, {3, 0, 10}, -0.44f, true, nullptr, true, false},
      {"behind but the player sprints", 2, {3, 0, 10}, -0.9f, true, [](AI&, PlayerMovement& m) { m.sprintActive = true; }, true, false},
      {"behind but hit 1 s ago", 2, {3, 0, 10}, -0.9f, true, [](AI& a, PlayerMovement&) { a.attackedTime = Time::time() - 1; }, true, false},
      {"behind but still alert", 2, {3, 0, 10}, -0.9f, true, [](AI& a, PlayerMovement&) { a.timeout = Time::time() + 3; }, true, false},
  };
  for (const SightCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    AI& ai = npc({.name = "Watcher", .faction = c.faction, .standWatch = true}, c.at);
    quiet(ai);
    ai.transform().setRotation(euler(0, c.dot ? yawForDot(ai, c.yawOrDot) : c.yawOrDot, 0));
    ai.TargetPlayer();
    // Runs after quiet, which puts spawnTime 2 s back; the spawn row then moves it to 0.5 s ago,
    // inside the settling time. Called earlier, its change would be overwritten.
    if (c.before) c.before(ai, *move);
    ai.CanSeeTarget();
    EXPECT_EQ(ai.targetVisible, c.visible);
    EXPECT_EQ(ai.playerIsBehind, c.behind);
    TearDown();
  }
}

TEST_F(NpcTest, HearingTheNonSilentShotOfTheCurrentWeaponWithinListenRange) {
  struct Case {
    const char* what;
    int faction;
    float distance;
    std::function<void(AI&, PlayerMovement&, Weapon&)> before;
    bool heard;
  };
  // The first row, a shot fired 0.5 s ago and 20 units away, is heard. Each other row changes one
  // condition of it, so a failing row points at the rule that broke. The busy row uses the NPC's
  // own transform: a target that is set and is not the player is enough.
  const Case cases[] = {
      {"a shot 20 units away", 2, 20, nullptr, true},
      {"a shot beyond listenRange", 2, 31, nullptr, false},
      {"a silent weapon", 2, 20, [](AI&, PlayerMovement&, Weapon& w) { w.silent = true; }, false},
      {"a shot 3 s ago", 2, 20, [](AI&, PlayerMovement&, Weapon& w) { w.lastShotStart = Time::time() - 3; }, false},
      {"just let go of a carried object", 2, 20, [](AI&, PlayerMovement& m, Weapon&) { m.dropTime = Time::time() - 1; }, false},
      {"faction 1 that the player has not hurt", 1, 20, nullptr, false},
      {"faction 3", 3, 20, nullptr, true},
      {"busy with another target", 2, 20, [](AI& a, PlayerMovement&, Weapon&) { a.target = &a.transform(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // Facing away from the player, so only hearing can alert it.
    AI& ai = npc({.name = "Listener", .faction = c.faction, .standWatch = true}, {0, 0, c.distance}, 0);
    quiet(ai);
    weapon().lastShotStart = Time::time() - 0.5f;
    if (c.before) c.before(ai, *move, weapon());
    ai.CanSeeTarget();
    EXPECT_EQ(ai.heardPlayer, c.heard);
    if (c.heard) {
      EXPECT_TRUE(ai.target == ai.playerTransform);
      EXPECT_FLOAT_EQ(ai.timeout, Time::time() + 6);
      EXPECT_FALSE(ai.targetVisible) << "hearing ends the step before the sight check";
    }
    TearDown();
  }
}

TEST_F(NpcTest, ALeaningPlayerIsAimedAtThroughTheLeanObjectOnlyAfterAHitOrAShot) {
  AI& ai = hostile({2, 0, 10}, 180);
  quiet(ai);
  ai.TargetPlayer();
  move->leanAmt = 0.8f;
  ai.CanSeeTarget();
  EXPECT_TRUE(ai.target == ai.playerTransform) << "a calm NPC keeps aiming at the body";

  ai.attackedTime = Time::time() - 1;
  ai.CanSeeTarget();
  EXPECT_EQ(ai.target.get(), ai.leanTransform());
  EXPECT_EQ(ai.targetEyeHeight, 0.0f);

  move->leanAmt = 0.05f;  // upright again
  ai.CanSeeTarget();
  EXPECT_TRUE(ai.target == ai.playerTransform);
  EXPECT_FLOAT_EQ(ai.targetEyeHeight, ai.playerAimHeight());

  move->leanAmt = 0.8f;
  ai.CanSeeTarget();
  // Must hold first, or the check after the move would pass without the aim ever having left the
  // body.
  ASSERT_EQ(ai.target.get(), ai.leanTransform());
  ai.transform().setPosition(Vec3(0.5f, 0, 0.5f));  // within 2 units
  ai.CanSeeTarget();
  EXPECT_TRUE(ai.target == ai.playerTransform);
}

TEST_F(NpcTest, RegistryNoticesACrouchingOrProneCharacterOnlyNearer) {
  struct Case {
    const char* what;
    bool crouched, proned, heard;
    float distance;
    bool picked;
  };
  // Range 30: crouched 0.4 x 30 = 12, prone 0.75 of that = 9.
  const Case cases[] = {
      {"standing at 29", false, false, false, 29, true},  {"standing at 31", false, false, false, 31, false},
      {"crouched at 11", true, false, false, 11, true},   {"crouched at 13", true, false, false, 13, false},
      {"prone at 8.5", false, true, false, 8.5f, true},   {"prone at 9.5", false, true, false, 9.5f, false},
      {"crouched at 13, but heard", true, false, true, 13, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    AI& ai = hostile({c.distance, 0, 0}, 270);
    quiet(ai);
    move->crouched = c.crouched;
    move->proned = c.proned;
    ai.heardPlayer = c.heard;
    Vec3 flat = ai.transform().position();
    flat.y = player->transform().position().y;  // the range is measured from the NPC's position
    // With both at one height the distance is exactly c.distance; a height difference would
    // lengthen it and blur rows such as 8.5 against a limit of 9.
    ai.transform().setPosition(flat);
    registry->FindClosestTarget(ai.gameObject(), ai, ai.transform().position(), 30, 2);
    EXPECT_EQ(ai.target == ai.playerTransform, c.picked);
    TearDown();
  }
}

TEST_F(NpcTest, RegistryPicksTheNearestHostileFactionAndPrefersTheEarlierOnATie) {
  // TieA and TieB stand 10 units either side of Friend, so once Friend is unregistered a search
  // from its spot finds two equal distances.
  AI& friendNpc = npc({.name = "Friend", .faction = 1, .standWatch = true}, {50, 0, 50});
  AI& far = npc({.name = "Far", .faction = 3, .standWatch = true}, {50, 0, 70});
  AI& tieA = npc({.name = "TieA", .faction = 1, .standWatch = true}, {60, 0, 50});
  AI& tieB = npc({.name = "TieB", .faction = 1, .standWatch = true}, {40, 0, 50});
  AI& same = npc({.name = "Same", .faction = 2, .standWatch = true}, {50, 0, 51});
  frames(1);  // registered at their start
  for (AI* a : {&friendNpc, &far, &tieA, &tieB, &same}) quiet(*a);

  Vec3 at(50, 0, 50);
  registry->FindClosestTarget(same.gameObject(), same, at, 30, 2);
  EXPECT_EQ(same.TargetAIComponent.get(), &friendNpc) << "faction 2 targets faction 1; its own faction never";

  // From z 40 Friend is 10 units away and Same 11, so both are hostile candidates and the nearer
  // one wins. The ties are about 14 away.
  registry->FindClosestTarget(far.gameObject(), far, Vec3(50, 0, 40), 30, 3);
  EXPECT_EQ(far.TargetAIComponent.get(), &friendNpc) << "faction 3 targets 1 and 2: the nearest";

  registry->FindClosestTarget(same.gameObject(), same, Vec3(50, 0, 50), 30, 2);
  // Same, at 9 units, is the nearest NPC to this point, so a range of 5 finds none and the empty
  // target stays empty.
  registry->FindClosestTarget(friendNpc.gameObject(), friendNpc, Vec3(50, 0, 60), 5, 1);
  EXPECT_FALSE(friendNpc.TargetAIComponent) << "nothing within 5: the target stays as it was";

  registry->Unregister(friendNpc);
  registry->FindClosestTarget(same.gameObject(), same, Vec3(50, 0, 50), 30, 2);
  EXPECT_EQ(same.TargetAIComponent.get(), &tieA) << "equal distances: the earlier registration";
  EXPECT_EQ(same.target.get(), &tieA.transform());
  EXPECT_FLOAT_EQ(same.targetEyeHeight, tieA.eyeHeight);
}

TEST_F(NpcTest, ALostTargetIsDroppedAtTheNextPerceptionStep) {
  AI& a = hostile({0, 0, 40}, 0, "A");
  AI& b = npc({.name = "B", .faction = 1, .standWatch = true}, {0, 0, 50});
  quiet(a);
  quiet(b);
  a.target = &b.transform();
  a.TargetAIComponent = &b;
  b.setEnabled(false);
  a.CanSeeTarget();
  EXPECT_FALSE(a.target);
  EXPECT_FALSE(a.TargetAIComponent);
  EXPECT_FALSE(a.targetVisible);
}

TEST_F(NpcTest, ANpcTargetBehindAWallIsHeardWhileItAttacks) {
  GameObject& wall = GameObject::Create("Wall");
  // The wall fills z 54.5 to 55.5 from the ground to 3 units up, right across the line from A at z
  // 50 to B at z 60.
  wall.transform().setPosition(Vec3(0, 1.5f, 55));
  wall.AddComponent<BoxCollider>().size = Vec3(10, 3, 1);
  AI& a = hostile({0, 0, 50}, 0, "A");
  AI& b = npc({.name = "B", .faction = 1, .standWatch = true}, {0, 0, 60});
  quiet(a);
  quiet(b);
  a.target = &b.transform();
  a.TargetAIComponent = &b;
  a.targetEyeHeight = b.eyeHeight;
  a.CanSeeTarget();
  EXPECT_FALSE(a.targetVisible);
  EXPECT_TRUE(a.sightBlocked);
  EXPECT_FALSE(a.heardTarget);
  // An attackTime still ahead of now counts as B attacking, which is what A hears through the wall
  // and what starts the 6 s alert.
  b.attackTime = Time::time() + 2;
  a.CanSeeTarget();
  EXPECT_TRUE(a.heardTarget);
  EXPECT_FLOAT_EQ(a.timeout, Time::time() + 6);
}

TEST_F(NpcTest, PerceptionCastsAtMostOneSightQueryPerNpcPerBehaviourStep) {
  std::vector<AI*> npcs;
  // Two rows of three, 12 units apart and facing each other, with factions 2 and 3 alternating so
  // that each NPC has an enemy straight across. The huge hit points keep all six alive for the
  // whole 9 s.
  for (int i = 0; i < 6; ++i)
    npcs.push_back(&npc({.name = "N" + std::to_string(i), .faction = 2 + i % 2, .hitPoints = 1e6f, .standWatch = true},
                        {static_cast<float>(i % 3) * 4.0f - 4, 0, 40.0f + static_cast<float>(i / 3) * 12}, i < 3 ? 0.0f : 180.0f));
  seconds(3);  // engaged
  long before = AI::sightQueries;
  const float kSpan = 6.0f;
  seconds(kSpan);
  long cast = AI::sightQueries - before;
  int engaged = 0;
  for (AI* a : npcs) engaged += a->routine == "AttackTarget" || a->routine == "Shoot";
  EXPECT_EQ(engaged, 6);
  // A span without casts would pass the upper bound, so this rules it out. The bound is 6 NPCs
  // times 6 / 0.3 + 2 = 22 steps, or 132 casts.
  EXPECT_GT(cast, 0);
  // One per 0.3 s step, and one more where an alerting watch step hands over to the attack.
  EXPECT_LE(cast, static_cast<long>(npcs.size()) * static_cast<long>(kSpan / 0.3f + 2));
}
