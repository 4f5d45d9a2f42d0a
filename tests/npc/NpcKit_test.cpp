/*
 * Plays NPC behaviour through with the real components: retaliation after a hit, death and
 * removal, spawning, move orders, and fights that run for many seconds. Tests of a single reaction
 * apply the cause and read the AI's fields at once. The fights advance frame by frame until
 * something happens and cap the wait, so a stalled behaviour fails instead of hanging.
 */
#include "npc/NpcFixture.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/kit/MouseLook.h"
#include "platform/kit/NpcSpawner.h"
#include "platform/kit/WaypointGroup.h"

using namespace sh;

TEST_F(NpcTest, AHurtNpcTurnsOnItsAttackerOnceBelow65PercentOfItsHitPoints) {
  struct Case {
    const char* what;
    int faction;
    bool byPlayer;
    bool ignoreFriendlyFire;
    float hpBefore;
    bool retaliates;
  };
  // The victim has 100 hit points when whole and the hit takes 5. From 70 it is left with 65,
  // which is not below the limit; from 60 it is left with 55, which is.
  const Case cases[] = {
      {"player hits a friend at 70%", 1, true, false, 70, false},
      {"player hits a friend at 60%", 1, true, false, 60, true},
      {"friend ignores friendly fire", 1, true, true, 60, false},
      {"an NPC of another faction at 60%", 1, false, false, 60, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    AI& victim = npc({.name = "Victim", .faction = c.faction, .standWatch = true}, {0, 0, 10});
    AI& other = hostile({5, 0, 40}, 0, "Other");
    quiet(victim);
    victim.ignoreFriendlyFire = c.ignoreFriendlyFire;
    CharacterDamage& d = *victim.CharacterDamageComponent;
    d.hitPoints = c.hpBefore;
    // A hit by the player arrives with the weapon's transform, not the player's, so the victim has
    // to work out from the weapon that the player is to blame.
    Transform* attacker = c.byPlayer ? &weapon().transform() : &other.transform();
    d.ApplyDamage(5, attacker);
    EXPECT_FLOAT_EQ(victim.attackedTime, Time::time()) << "every hit marks the time";
    EXPECT_EQ(victim.damaged, c.retaliates);
    if (c.retaliates && c.byPlayer) {
      EXPECT_TRUE(victim.target == victim.playerTransform);
      EXPECT_TRUE(victim.playerAttacked);
      EXPECT_FLOAT_EQ(victim.targetEyeHeight, victim.playerAimHeight());
    }
    if (c.retaliates && !c.byPlayer) {
      EXPECT_EQ(victim.TargetAIComponent.get(), &other);
      EXPECT_FLOAT_EQ(victim.targetEyeHeight, other.eyeHeight);
    }
    TearDown();
  }
}

TEST_F(NpcTest, DeathUnregistersStopsTheAgentAndRoutinesPlaysTheDeathClipAndRemovesTheBody) {
  AI& ai = hostile({0, 0, 40});
  frames(1);
  ASSERT_EQ(registry->liveNpcs().size(), 1u);
  GameObject& body = ai.gameObject();
  // The whole shutdown happens inside this call: the checks below run before any further frame.
  ai.CharacterDamageComponent->ApplyDamage(1000, nullptr);
  EXPECT_TRUE(registry->liveNpcs().empty());
  EXPECT_FALSE(ai.enabled());
  EXPECT_EQ(ai.routine, "none");
  EXPECT_TRUE(ai.AnimationComponent->IsPlaying("death"));
  seconds(1);
  EXPECT_EQ(ai.routine, "none") << "no routine resumes after death";
  // The Ref empties itself when the object is destroyed, so it can be tested after the removal,
  // when the plain reference must no longer be used.
  Ref<GameObject> gone(&body);
  seconds(3);
  EXPECT_FALSE(gone) << "the body is removed";
}

TEST_F(NpcTest, SpawnerSetsTheNewNpcUpStartsItAndReplacesItAfterItsDeath) {
  Engine::get().beginConstruction();
  GameObject& routeObj = GameObject::Create("Route");
  for (Vec3 p : {Vec3(20, 0, 20), Vec3(20, 0, 40)})
    GameObject::Create("Point", &routeObj.transform()).transform().setPosition(p);
  WaypointGroup& group = routeObj.AddComponent<WaypointGroup>();
  GameObject& g = GameObject::Create("Spawner");
  g.transform().setPosition(Vec3(20, 0, 10));
  NpcSpawner& spawner = g.AddComponent<NpcSpawner>();
  // The prefab stands watch; the spawner has to turn that off so the NPC patrols the route it is
  // given.
  spawner.NpcPrefab = NpcPrefab({.name = "Spawned", .faction = 1, .standWatch = true});
  spawner.waypointGroup = &group;
  // Counted from 1, so 2 is the point at index 1, the one at z 40.
  spawner.firstWaypoint = 2;
  spawner.spawnDelay = 1;
  spawner.totalToSpawn = 2;
  Engine::get().endConstruction();
  frames(2);
  ASSERT_EQ(spawner.liveCount(), 1);
  AI& first = *spawner.NpcObjects[0];
  EXPECT_TRUE(first.spawned);
  EXPECT_EQ(first.NPCSpawnerComponent.get(), &spawner);
  EXPECT_FALSE(first.standWatch);
  EXPECT_FALSE(first.walkOnPatrol);
  EXPECT_EQ(first.routine, "Patrol") << "the spawner's SpawnNPC, not the enable step's";
  EXPECT_EQ(first.curWayPoint.get(), group.at(1));

  first.CharacterDamageComponent->ApplyDamage(1000, nullptr);
  EXPECT_EQ(spawner.liveCount(), 0);
  seconds(1.2f);
  EXPECT_EQ(spawner.liveCount(), 1);
  EXPECT_EQ(spawner.spawnedCount, 2);
  spawner.NpcObjects[0]->CharacterDamageComponent->ApplyDamage(1000, nullptr);
  // This wait is longer than the spawnDelay of 1 s, so a third NPC would have appeared by now if
  // the total of 2 did not hold it back.
  seconds(2);
  EXPECT_EQ(spawner.liveCount(), 0) << "no more than totalToSpawn";
}

TEST_F(NpcTest, MoveOrderSendsOnlyTheFollowersAndTheFirstOneVoicesIt) {
  AI& follower = npc({.name = "Follower", .faction = 1, .standWatch = true, .followPlayer = true}, {3, 0, 3});
  AI& ordered = npc({.name = "Ordered", .faction = 1, .standWatch = true}, {-3, 0, 3});
  AI& leader = npc({.name = "Leader", .faction = 1, .standWatch = true, .followPlayer = true}, {3, 0, -3});
  AI& enemy = npc({.name = "Enemy", .faction = 2, .standWatch = true, .followPlayer = true}, {60, 0, 60});
  AI& idle = npc({.name = "Idle", .faction = 1, .standWatch = true}, {-3, 0, -3});
  frames(1);
  ordered.orderedMove = true;
  leader.leadPlayer = true;
  follower.moveToFx1 = follower.moveToFx2 = AudioClip::Create("move", 1);
  Vec3 point(10, 0, 20);
  // Follower goes because it follows, Ordered because it already has a move order. Leader is left
  // out for leading the player, Enemy for its faction, and Idle because it neither follows nor has
  // an order.
  EXPECT_EQ(registry->MoveFollowers(point), 2);
  for (AI* sent : {&follower, &ordered}) {
    EXPECT_TRUE(sent->orderedMove);
    EXPECT_FALSE(sent->followPlayer);
    EXPECT_LT(distance(sent->startPosition, point), 0.5f) << "the mesh point under the one asked for";
  }
  EXPECT_TRUE(leader.followPlayer);
  EXPECT_TRUE(enemy.followPlayer);
  EXPECT_FALSE(idle.orderedMove);
  AudioSource* voice = registry->GetComponent<AudioSource>();
  ASSERT_NE(voice, nullptr);
  // A blend of 0 is plain 2D sound, so the reply is equally loud wherever the player stands.
  EXPECT_EQ(voice->spatialBlend(), 0.0f);
  EXPECT_EQ(registry->MoveFollowers(Vec3(NAN, 0, 0)), 0);

  seconds(8);
  EXPECT_LT(distance(follower.transform().position(), point), follower.pickNextDestDist + 0.5f) << "runs there and holds it";
}

// Whole behaviour on the mesh: two hostile factions meet and fight until one of them dies.
TEST_F(NpcTest, TwoHostileFactionsFightToADeath) {
  NpcSetup red{.name = "Red", .faction = 2, .damage = 20, .standWatch = true};
  NpcSetup blue{.name = "Blue", .faction = 3, .damage = 20, .standWatch = true};
  AI& a = npc(red, {-40, 0, 70}, 180);
  AI& b = npc(blue, {-40, 0, 45}, 0);
  bool someoneDied = false;
  // Six frames are 0.1 s, so 900 rounds make the 90 s limit, and a death is looked for ten times a
  // second.
  for (int i = 0; i < 90 * 10 && !someoneDied; ++i) {
    frames(6);
    someoneDied = a.CharacterDamageComponent->dead || b.CharacterDamageComponent->dead;
  }
  ASSERT_TRUE(someoneDied) << "the fight ends in a death within 90 s";
  AI& dead = a.CharacterDamageComponent->dead ? a : b;
  AI& alive = &dead == &a ? b : a;
  EXPECT_GT(dead.NPCAttackComponent->shotsFired + alive.NPCAttackComponent->shotsFired, 2);
  EXPECT_EQ(pc->hitPoints, 100.0f) << "the player, far away, is left alone while they fight";
  seconds(2.5f);  // the attack under way ends first
  EXPECT_NE(alive.TargetAIComponent.get(), &dead) << "the dead target is dropped";
}

// A hostile NPC with its back to the player hears the shot, turns, closes in and hits back.
TEST_F(NpcTest, AHostileNpcHearsTheShotTurnsChasesAndHitsThePlayer) {
  AI& ai = hostile({2, 0, 25}, 0);  // facing away
  seconds(2);
  ASSERT_FALSE(ai.targetVisible) << "a calm NPC does not see the player behind it";
  ASSERT_TRUE(pc->weapons()->FireCurrent());
  float firedAt = Time::time();
  seconds(0.4f);
  EXPECT_TRUE(ai.heardPlayer);
  float start = distance(ai.transform().position(), player->transform().position());
  // Goes one frame at a time so the loop ends on the very frame of the first hit, and the distance
  // below is taken at that moment.
  for (int i = 0; i < 60 * 15 && pc->hitPoints == 100.0f; ++i) frames(1);
  EXPECT_LT(pc->hitPoints, 100.0f) << "hit within 15 s of the shot";
  EXPECT_LT(distance(ai.transform().position(), player->transform().position()), std::min(start, ai.shootRange));
  // Turning and closing in take time, so a hit within the first second would mean those steps were
  // skipped.
  EXPECT_GT(Time::time() - firedAt, 1.0f);
}

TEST_F(NpcTest, UsingTheGroundSendsTheFollowersToThePointLookedAtOncePerPress) {
  AI& follower = npc({.name = "Follower", .faction = 1, .standWatch = true, .followPlayer = true}, {3, 0, -3});
  frames(1);
  move->mouseLook->pitch = -25;  // down at the ground a few units ahead
  frames(2);
  Input::SetButton("use", true);
  // The button stays down for both frames, but the order clears pickUpButtonState and it is set
  // again only after the release, so holding the button gives one order.
  frames(2);
  EXPECT_TRUE(follower.orderedMove);
  EXPECT_FALSE(follower.followPlayer);
  EXPECT_GT(follower.startPosition.z, 1.0f);
  EXPECT_NEAR(follower.startPosition.y, 0.0f, 0.1f);
  EXPECT_FALSE(pc->pickUpButtonState) << "the order used up the press";
  Input::SetButton("use", false);
  frames(1);
  EXPECT_TRUE(pc->pickUpButtonState);
}
