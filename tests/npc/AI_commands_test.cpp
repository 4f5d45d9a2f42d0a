// The player's commands to a friendly NPC: the follow/stay toggle, its turn and voice lines, the
// joke counter, the use control that reaches it, the move order off the mesh, and the kit's move
// triggers that lead a guide.
#include "npc/NpcFixture.h"
#include "platform/engine/Random.h"
#include "platform/engine/audio/AudioBackend.h"
#include "platform/engine/audio/AudioService.h"
#include "platform/hooks.h"
#include "platform/engine/Layers.h"
#include "platform/kit/MouseLook.h"
#include "platform/kit/MoveTrigger.h"

using namespace sh;

namespace {

class CommandTest : public NpcTest {
 protected:
  // A ranger 2.5 units ahead of the player (a little to the side, so that the turn to the player
  // does not run along an axis, which ends a turn at once), facing away from it, with every line set (each its
  // own clip name) and its behaviour routines stopped.
  AI& ranger(float yaw = 0.0f) {
    AI& ai = npc({.name = "Ranger", .faction = 1, .standWatch = true, .followOnUse = true}, {0.5f, 0, 2.5f}, yaw);
    ai.stayFx1 = AudioClip::Create("stay1", 0.5f);
    ai.stayFx2 = AudioClip::Create("stay2", 0.5f);
    ai.followFx1 = AudioClip::Create("follow1", 0.5f);
    ai.followFx2 = AudioClip::Create("follow2", 0.5f);
    ai.jokeFx = AudioClip::Create("joke1", 2.0f);
    ai.jokeFx2 = AudioClip::Create("joke2", 2.0f);
    ai.jokePlaying = -4.0f;
    quiet(ai);
    seconds(1.0f);  // a toggle needs half a second since the last one, the first one included
    return ai;
  }
  static int heard(const std::string& clip) {
    frames(1);  // voices reach the backend at the end of the frame
    return audio::nullBackend()->count(clip);
  }
  static int heardAny(std::initializer_list<const char*> clips) {
    int n = 0;
    for (const char* c : clips) n += heard(c);
    return n;
  }
};

TEST_F(CommandTest, TwoUsesThreeTenthsApartToggleOnceAndCountTowardTheJoke) {
  AI& ai = ranger();
  ai.CommandNPC();
  EXPECT_TRUE(ai.followPlayer) << "the first use: follow";
  EXPECT_EQ(heardAny({"follow1", "follow2"}), 1) << "one follow line";
  EXPECT_EQ(ai.jokeCount, 1);
  seconds(0.3f);
  ai.CommandNPC();
  EXPECT_TRUE(ai.followPlayer) << "0.3 s later the toggle does not fire again";
  EXPECT_EQ(heardAny({"follow1", "follow2", "stay1", "stay2"}), 1);
  EXPECT_EQ(ai.jokeCount, 2);
  seconds(0.6f);
  ai.CommandNPC();
  EXPECT_FALSE(ai.followPlayer) << "after the half second: stay";
  EXPECT_EQ(ai.jokeCount, 0) << "the pause reset the count without counting this use";
  EXPECT_TRUE(approxEqual(ai.startPosition, ai.transform().position())) << "it holds where it was told";
}

TEST_F(CommandTest, TheThirtyFourthQuickUseTellsTheJokeAndAnOrderDuringItIsSilent) {
  AI& ai = ranger();
  for (int i = 0; i < 33; ++i) {
    ai.CommandNPC();
    seconds(0.1f);
  }
  EXPECT_EQ(ai.jokeCount, 33);
  EXPECT_EQ(heardAny({"joke1", "joke2"}), 0);
  ai.CommandNPC();
  const float told = Time::time();
  EXPECT_EQ(heardAny({"joke1", "joke2"}), 1) << "the 34th use in a row";
  EXPECT_EQ(ai.jokeCount, 0);
  EXPECT_FLOAT_EQ(ai.jokePlaying, told);

  // The joke lasts 2 s: an order 0.6 s into it changes the flag but says nothing.
  seconds(0.6f);
  bool before = ai.followPlayer;
  int lines = heardAny({"follow1", "follow2", "stay1", "stay2"});
  ai.CommandNPC();
  EXPECT_NE(ai.followPlayer, before);
  EXPECT_EQ(heardAny({"follow1", "follow2", "stay1", "stay2"}), lines);
  seconds(2.0f);
  ai.CommandNPC();
  EXPECT_EQ(heardAny({"follow1", "follow2", "stay1", "stay2"}), lines + 1) << "the joke is over";
}

TEST_F(CommandTest, AnUnsetVoiceVariantDrawnLeavesThatOrderSilent) {
  AI& ai = ranger();
  ai.stayFx1 = nullptr;
  ai.jokeFx = ai.jokeFx2 = nullptr;
  Random::Seed(7);
  int stays = 0;
  for (int i = 0; i < 40; ++i) {
    ai.followPlayer = true;  // so each use is a stay order
    ai.CommandNPC();
    ++stays;
    seconds(0.6f);
  }
  int spoken = heard("stay2");
  EXPECT_GT(spoken, 0) << "draws of 0.5 or less pick the set variant";
  EXPECT_LT(spoken, stays) << "draws above 0.5 pick the unset one: no line, and no fallback";
}

// An NPC in an attack or already turning takes the order without turning to the player; one
// doing neither turns round to face the player.
TEST_F(CommandTest, AnAttackingOrTurningNpcChangesItsOrderWithoutTurning) {
  struct Case {
    const char* what;
    bool attacking, turning, turns;
  };
  for (const Case& c : {Case{"idle", false, false, true}, Case{"attacking", true, false, false},
                        Case{"turning", false, true, false}}) {
    SCOPED_TRACE(c.what);
    AI& ai = ranger(0.0f);  // its back to the player
    ai.attackFinished = !c.attacking;
    ai.turning = c.turning;
    float yawBefore = eulerAngles(ai.transform().rotation()).y;
    ai.CommandNPC();
    EXPECT_TRUE(ai.followPlayer);
    seconds(1.0f);
    float turned = std::fabs(deltaAngle(yawBefore, eulerAngles(ai.transform().rotation()).y));
    if (c.turns) EXPECT_GT(turned, 90.0f) << "faces the player behind it";
    else EXPECT_LT(turned, 1e-3f);
    Destroy(&ai.gameObject());
    frames(1);
  }
}

TEST_F(CommandTest, OnlyAFriendlyEnabledNpcThatFollowsOnUseTakesOrders) {
  struct Case {
    const char* what;
    int faction;
    bool followOnUse, enabled, commanded;
  };
  for (const Case& c : {Case{"ranger", 1, true, true, true}, Case{"hostile", 2, true, true, false},
                        Case{"not on use", 1, false, true, false}, Case{"disabled", 1, true, false, false}}) {
    SCOPED_TRACE(c.what);
    AI& ai = ranger();
    ai.factionNum = c.faction;
    ai.followOnUse = c.followOnUse;
    ai.setEnabled(c.enabled);
    EXPECT_EQ(AI::Commandable(ai.gameObject()), c.commanded ? &ai : nullptr);
    Transform* torso = ai.transform().Find("Model/Hips/Torso");
    ASSERT_NE(torso, nullptr);
    EXPECT_EQ(AI::Commandable(torso->gameObject()), c.commanded ? &ai : nullptr)
        << "through a body part";
    ai.CommandNPC();
    EXPECT_EQ(ai.followPlayer, c.faction == 1 && c.followOnUse) << "CommandNPC checks faction and follow-on-use itself";
    Destroy(&ai.gameObject());
    frames(1);
  }
}

// The use control through the game's step: looking at the ranger toggles it and uses up the
// press (no move order on the same press); looking at the sky does nothing.
TEST_F(CommandTest, TheUseControlOnTheRangerTogglesItOncePerPress) {
  InstallGameHooks();
  AI& ai = ranger(180.0f);
  AI& other = npc({.name = "Follower", .faction = 1, .standWatch = true, .followPlayer = true}, {-3, 0, -3});
  ASSERT_TRUE(pc->LookAt(ai.transform().position() + Vec3(0, 1.2f, 0)));
  frames(2);
  Input::SetButton("use", true);
  frames(3);
  EXPECT_TRUE(ai.followPlayer);
  EXPECT_FALSE(other.orderedMove) << "the press went to the ranger, not to a move order";
  EXPECT_FALSE(pc->pickUpButtonState);
  seconds(0.6f);
  EXPECT_TRUE(ai.followPlayer) << "held down, the use control acts once";
  Input::SetButton("use", false);
  frames(1);

  move->mouseLook->pitch = move->mouseLook->maximumPitch;  // up at the sky: nothing under the ray
  frames(2);
  Input::SetButton("use", true);
  frames(2);
  EXPECT_TRUE(ai.followPlayer);
  EXPECT_TRUE(other.followPlayer);
  EXPECT_FALSE(other.orderedMove);
  EXPECT_TRUE(pc->pickUpButtonState) << "nothing used";
}

TEST_F(CommandTest, AMoveOrderOffTheMeshGoesToTheNearestMeshPointOrSendsNoOne) {
  AI& follower = npc({.name = "Follower", .faction = 1, .standWatch = true, .followPlayer = true}, {3, 0, 3});
  // The ground ends at x = 100: a point just past its edge is taken back onto it.
  EXPECT_EQ(registry->MoveFollowers(Vec3(103, 0, 10)), 1);
  EXPECT_TRUE(isFinite(follower.startPosition));
  EXPECT_LE(follower.startPosition.x, 100.0f);
  EXPECT_NEAR(follower.startPosition.z, 10.0f, 1.0f);

  follower.orderedMove = true;
  Vec3 held = follower.startPosition;
  log_->clear();
  EXPECT_EQ(registry->MoveFollowers(Vec3(400, 0, 400)), 0);
  EXPECT_EQ(registry->MoveFollowers(Vec3(400, 0, -400)), 0);
  EXPECT_TRUE(approxEqual(follower.startPosition, held)) << "far off the mesh: the followers stay";
  int told = 0;
  for (const std::string& l : log_->lines()) told += l.find("Move order") != std::string::npos;
  EXPECT_EQ(told, 1) << "told once";
}

}  // namespace

namespace {

// A guide on a chain of two move triggers: it is left out of the move order, goes on to its
// stop when the player walks into a trigger, faces the player there, and waits for the next.
TEST_F(NpcTest, MoveTriggersLeadTheirNpcFromStopToStop) {
  AI& guide = npc({.name = "Guide", .faction = 1, .standWatch = true, .followOnUse = true}, {0, 0, 6});
  Engine::get().beginConstruction();
  auto trigger = [&](const std::string& name, Vec3 at, Vec3 stopAt) -> MoveTrigger& {
    GameObject& g = GameObject::Create(name);
    g.setLayer(layer::IgnoreRaycast);
    g.transform().setPosition(at);
    SphereCollider& zone = g.AddComponent<SphereCollider>();
    zone.radius = 3.0f;
    zone.isTrigger = true;
    GameObject& stop = GameObject::Create(name + "Stop");
    stop.transform().setPosition(stopAt);
    MoveTrigger& t = g.AddComponent<MoveTrigger>();
    t.npcToMove = &guide;
    t.movePosition = &stop.transform();
    return t;
  };
  MoveTrigger& first = trigger("First", {0, 1, 20}, {12, 0, 25});
  MoveTrigger& second = trigger("Second", {12, 1, 25}, {12, 0, 45});
  second.gameObject().SetActive(false);
  first.nextTrigger = &second.gameObject();
  Engine::get().endConstruction();
  frames(1);
  EXPECT_TRUE(guide.leadPlayer);
  EXPECT_FALSE(guide.followOnUse) << "a guide is not called along";
  guide.followPlayer = true;
  EXPECT_EQ(registry->MoveFollowers(Vec3(-10, 0, 10)), 0) << "nor sent by the move order";
  guide.followPlayer = false;

  seconds(3);
  EXPECT_FALSE(first.fired) << "the player has not come near";
  move->Teleport(Vec3(0, 1, 20));
  seconds(1);
  EXPECT_TRUE(first.fired);
  EXPECT_TRUE(second.gameObject().activeSelf());
  EXPECT_TRUE(guide.followed);
  seconds(20);  // a walk of some 22 units
  EXPECT_LT(distance(guide.transform().position(), Vec3(12, 0, 25)), guide.pickNextDestDist + 0.5f);
  EXPECT_FALSE(guide.followed);
  Vec3 toPlayer = player->transform().position() - guide.transform().position();
  toPlayer.y = 0;
  EXPECT_GT(glm::dot(glm::normalize(toPlayer), guide.transform().forward()), 0.9f) << "it faces the player at its stop";
  EXPECT_FALSE(second.fired) << "it waits there for the player";
}

}  // namespace
