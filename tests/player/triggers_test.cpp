/*
 * Covers small components that react to touches, contacts or passing frames: cash items,
 * checkpoint chains, a carrier, a fall-out check, a contact logger and moving props. Most trigger
 * tests run one frame so that the components start, then call OnTriggerEnter by hand with a
 * collider, which fixes the order of events exactly. Results are read from the scene objects, the
 * stored preferences and the log. The cash total lives in the preferences, so it outlasts an
 * engine reset.
 */
#include <limits>

#include "flow/FlowFixture.h"
#include "flow/GameManager.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/ui/Controls.h"
#include "platform/kit/PlayerCharacter.h"
#include "player/Checkpoint.h"
#include "player/CheckpointController.h"
#include "player/Moveplayyer.h"
#include "player/PlayerFall.h"
#include "player/Rotation.h"
#include "player/Rotation1.h"
#include "player/collision.h"
#include "player/nullParent.h"
#include "player/pani.h"
#include "player/pickup.h"

using namespace sh;

namespace {

// The HUD's cash label and the "home" object, and a cash collector to touch items with.
struct CashScene {
  Text* label;
  GameObject* home;
  BoxCollider* collector;
};

// The items find the label and the home object by tag, not by name, so both must exist before the
// frame in which the items start.
CashScene cashScene() {
  GameObject& score = GameObject::Create("CashLabel");
  score.setTag("score");
  GameObject& home = GameObject::Create("Home");
  home.setTag("home");
  GameObject& collector = GameObject::Create("CashCollector");
  collector.setTag("pickup");
  return {&score.AddComponent<Text>(), &home, &collector.AddComponent<BoxCollider>()};
}

pickup& cashItem(const std::string& name) { return GameObject::Create(name).AddComponent<pickup>(); }

Checkpoint& checkpoint(const std::string& name) {
  GameObject& g = GameObject::Create(name);
  g.AddComponent<BoxCollider>().isTrigger = true;
  return g.AddComponent<Checkpoint>();
}

// The list is filled after the component is added but before a frame runs, because the controller
// picks its first checkpoint at start. List order is chain order.
CheckpointController& chain(const std::vector<Checkpoint*>& list) {
  CheckpointController& c = GameObject::Create("Checkpoints").AddComponent<CheckpointController>();
  for (Checkpoint* p : list) c.CheckpointsList.push_back(p);
  return c;
}

// Gives the active flags in list order, so that one comparison covers the reached, the current and
// the waiting checkpoints together.
std::vector<bool> activeStates(const std::vector<Checkpoint*>& list) {
  std::vector<bool> out;
  for (Checkpoint* c : list) out.push_back(c->gameObject().activeSelf());
  return out;
}

}  // namespace

class TriggersTest : public FlowTest {};

TEST_F(TriggersTest, CashAddsUpOnTheLabelAndInTheStore) {
  // Stored before the items start, since the label takes its first text from this total.
  Prefs::SetInt("TotalCash", 200);
  CashScene scene = cashScene();
  pickup& a = cashItem("Cash0");
  pickup& b = cashItem("Cash1");
  frames(1);
  EXPECT_EQ(scene.label->text, "200");
  EXPECT_FALSE(scene.home->activeSelf());
  ASSERT_TRUE(pickup::house);  // the second item shares what the first found

  // Item a is touched twice and counts twice, as a touch does not use it up: 200 + 3 * 100 = 500.
  for (pickup* item : {&a, &b, &a}) item->OnTriggerEnter(*scene.collector);
  EXPECT_EQ(scene.label->text, "500");
  EXPECT_EQ(Prefs::GetInt("TotalCash"), 500);
  EXPECT_EQ(log().count("Pickup"), 3);
  EXPECT_TRUE(scene.home->activeSelf());
  EXPECT_TRUE(a.gameObject().activeSelf());  // the touching collector and the item stay

  // The next start shows the stored total.
  Engine::reset();
  // The label and home object are built anew after the reset, so the 500 shown below can come only
  // from the stored total.
  CashScene again = cashScene();
  cashItem("Cash0");
  frames(1);
  EXPECT_EQ(again.label->text, "500");
}

TEST_F(TriggersTest, OnlyTheCashCollectorsTagCounts) {
  CashScene scene = cashScene();
  pickup& item = cashItem("Cash0");
  frames(1);
  GameObject& player = GameObject::Create("Player");
  player.setTag("Player");
  // The collider's object is tagged Player, not pickup, so the total, the log and the home object
  // all stay as they were.
  item.OnTriggerEnter(player.AddComponent<BoxCollider>());
  EXPECT_EQ(Prefs::GetInt("TotalCash"), 0);
  EXPECT_EQ(log().count("Pickup"), 0);
  EXPECT_FALSE(scene.home->activeSelf());
}

TEST_F(TriggersTest, ATotalNearTheIntegerLimitDoesNotWrap) {
  constexpr int kMax = std::numeric_limits<int>::max();
  // AddCash adds 100 and stops at the largest int. From kMax - 150 there is room for all of it;
  // kMax - 100 lands exactly on the limit; kMax stays put. A negative total is simply raised: -40
  // + 100 = 60.
  EXPECT_EQ(pickup::AddCash(kMax - 150), kMax - 50);
  EXPECT_EQ(pickup::AddCash(kMax), kMax);
  EXPECT_EQ(pickup::AddCash(kMax - 100), kMax);
  EXPECT_EQ(pickup::AddCash(-40), 60);
  // The same limit through a real touch: only 50 of the 100 fit, and the store and the label must
  // agree on the result.
  Prefs::SetInt("TotalCash", kMax - 50);
  CashScene scene = cashScene();
  pickup& item = cashItem("Cash0");
  frames(1);
  item.OnTriggerEnter(*scene.collector);
  EXPECT_EQ(Prefs::GetInt("TotalCash"), kMax);
  EXPECT_EQ(scene.label->text, std::to_string(kMax));
}

TEST_F(TriggersTest, PickRemovesTheItemAtOnceAndAMissingLabelIsLogged) {
  pickup& item = cashItem("Cash0");
  // A Ref turns false once its object is destroyed, so it can still be tested after Pick(), when
  // the plain reference to the item may no longer be used.
  Ref<GameObject> object = &item.gameObject();
  frames(1);
  EXPECT_EQ(log().count("pickup on Cash0: no label tagged score"), 1);
  GameObject& collector = GameObject::Create("CashCollector");
  collector.setTag("pickup");
  item.OnTriggerEnter(collector.AddComponent<BoxCollider>());  // no label, no home: counted all the same
  EXPECT_EQ(Prefs::GetInt("TotalCash"), 100);
  item.Pick();
  EXPECT_EQ(log().count("PAssenger"), 1);
  frames(1);
  EXPECT_FALSE(object);
}

TEST_F(TriggersTest, ThreeCheckpointsReachedInOrder) {
  std::vector<Checkpoint*> list{&checkpoint("A"), &checkpoint("B"), &checkpoint("C")};
  CheckpointController& c = chain(list);
  // The controller starts in this frame: it leaves the first checkpoint active and switches the
  // others off.
  frames(1);
  EXPECT_EQ(activeStates(list), (std::vector<bool>{true, false, false}));
  // The object is only named Player and gets no tag, yet its entry counts.
  BoxCollider& player = GameObject::Create("Player").AddComponent<BoxCollider>();
  // An entry switches the reached checkpoint off, the next one on, and moves CheckpointId forward
  // by one.
  list[0]->OnTriggerEnter(player);
  EXPECT_EQ(activeStates(list), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(c.CheckpointId, 1);
  list[1]->OnTriggerEnter(player);
  EXPECT_EQ(activeStates(list), (std::vector<bool>{false, false, true}));
  list[2]->OnTriggerEnter(player);
  EXPECT_EQ(activeStates(list), (std::vector<bool>{false, false, false}));
  // The id ends at the list's size, one past the last index, which marks the chain as finished.
  EXPECT_EQ(c.CheckpointId, 3);
  EXPECT_EQ(log().count("Cube"), 3);
  // The finished chain no longer listens: a late entry only logs.
  list[2]->OnTriggerEnter(player);
  EXPECT_EQ(c.CheckpointId, 3);
  EXPECT_EQ(list[2]->CheckpointActivated.listenerCount(), 0);
}

TEST_F(TriggersTest, FinishOnANonCurrentCheckpointAdvancesNothing) {
  std::vector<Checkpoint*> list{&checkpoint("A"), &checkpoint("B")};
  CheckpointController& c = chain(list);
  frames(1);
  // FinishCrocodile() logs its own line and also the one an entry logs. B is not the current
  // checkpoint, so the chain does not move until A is finished.
  list[1]->FinishCrocodile();
  EXPECT_EQ(log().count("Finish"), 1);
  EXPECT_EQ(log().count("Cube"), 1);
  EXPECT_EQ(c.CheckpointId, 0);
  EXPECT_EQ(activeStates(list), (std::vector<bool>{true, false}));
  list[0]->FinishCrocodile();
  EXPECT_EQ(c.CheckpointId, 1);
}

TEST_F(TriggersTest, ACheckpointListWithGapsSkipsThemAndAnEmptyOneDoesNothing) {
  Checkpoint& a = checkpoint("A");
  Checkpoint& b = checkpoint("B");
  CheckpointController& c = chain({});
  // Gaps at 0, 2 and 3. The start skips index 0 and settles on A at 1; finishing A skips 2 and 3
  // and goes to B at 4.
  c.CheckpointsList = {Ref<Checkpoint>(), &a, Ref<Checkpoint>(), Ref<Checkpoint>(), &b};
  CheckpointController& empty = chain({});
  frames(1);
  EXPECT_FALSE(empty.CurrentCheckpoint);
  EXPECT_EQ(c.CheckpointId, 1);
  EXPECT_TRUE(a.gameObject().activeSelf());
  a.FinishCrocodile();
  EXPECT_EQ(c.CheckpointId, 4);
  EXPECT_TRUE(b.gameObject().activeSelf());
  EXPECT_EQ(log().count("CheckpointController on Checkpoints: checkpoint 0 is missing; the chain goes on with the next one"), 1);
  b.FinishCrocodile();
  EXPECT_FALSE(b.gameObject().activeSelf());
}

TEST_F(TriggersTest, LeavingACarrierAlwaysLandsAtTheSceneRoot) {
  GameObject& player = GameObject::Create("Player");
  player.setTag("Player");
  BoxCollider& capsule = player.AddComponent<BoxCollider>();
  GameObject& rig = GameObject::Create("Rig");
  // The player begins under another parent, so the exit shows that it goes to the scene root and
  // not back to the rig.
  player.transform().SetParent(&rig.transform());
  GameObject& boat = GameObject::Create("Boat");
  boat.transform().setPosition(Vec3(5, 0, 0));
  Moveplayyer& carrier = boat.AddComponent<Moveplayyer>();
  BoxCollider& other = GameObject::Create("Zebra").AddComponent<BoxCollider>();
  frames(1);
  carrier.OnTriggerEnter(other);
  EXPECT_EQ(log().count("playerEnter"), 0);
  carrier.OnTriggerEnter(capsule);
  // Parenting keeps the world position: with the boat at x = 5 and the player at 0, the local
  // offset is -5. When the boat moves to 8, the player is at 8 - 5 = 3, and stays there after the
  // exit.
  EXPECT_EQ(player.transform().parent(), &boat.transform());
  boat.transform().setPosition(Vec3(8, 0, 0));
  EXPECT_FLOAT_EQ(player.transform().position().x, 3.0f);  // carried along
  carrier.OnTriggerExit(capsule);
  EXPECT_EQ(player.transform().parent(), nullptr);
  EXPECT_FLOAT_EQ(player.transform().position().x, 3.0f);
  EXPECT_EQ(log().count("playerEnter"), 1);
  EXPECT_EQ(log().count("playerExit"), 1);
}

TEST_F(TriggersTest, TheFallOutCheckShowsGameOverEveryFrameBelowMinusFifty) {
  playLevel(1);
  GameObject& dialog = *GameManager::Instance->gameOverDialogue;
  // A separate object falls, not the level's player, which is why the player can be checked as
  // unharmed at the end.
  GameObject& body = GameObject::Create("Faller");
  body.AddComponent<PlayerFall>();
  body.transform().setPosition(Vec3(0, -50, 0));  // exactly at the limit: not yet
  frames(1);
  EXPECT_FALSE(dialog.activeSelf());
  body.transform().setPosition(Vec3(0, -50.5f, 0));
  for (int i = 0; i < 3; ++i) {
    // Hidden before each frame, so the dialog can be active afterwards only if that very frame
    // showed it again.
    dialog.SetActive(false);
    frames(1);
    EXPECT_TRUE(dialog.activeSelf());
  }
  EXPECT_EQ(Time::timeScale(), 1.0f);  // no pause, no death
  EXPECT_FALSE(GameManager::Instance->Player->GetComponent<PlayerCharacter>()->dead);
}

TEST_F(TriggersTest, ContactsAreLoggedByTag) {
  collision& logger = GameObject::Create("Car").AddComponent<collision>();
  for (const char* tag : {"finish", "enem", "Player"}) {
    GameObject& g = GameObject::Create(tag);
    g.setTag(tag);
    // Built by hand with just the object and its transform; the other two members are null.
    logger.OnCollisionEnter(Collision{nullptr, &g, &g.transform(), nullptr});
  }
  // Comparing the whole log also proves that the Player contact adds no line.
  EXPECT_EQ(log().lines(), (std::vector<std::string>{"Levelcomplete", "game over"}));
}

TEST_F(TriggersTest, PropsDetachScrollAndSpin) {
  GameObject& parent = GameObject::Create("Truck");
  parent.transform().setPosition(Vec3(4, 0, 0));
  // The parent and local position are set before endConstruction(), and the smoke is detached by
  // the time it returns, without a frame. It keeps its world position: (4, 0, 0) + (0, 2, 0) = (4,
  // 2, 0).
  Engine::get().beginConstruction();
  GameObject& smoke = GameObject::Create("Smoke", &parent.transform());
  smoke.transform().setLocalPosition(Vec3(0, 2, 0));
  smoke.AddComponent<nullParent>();
  Engine::get().endConstruction();
  EXPECT_EQ(smoke.transform().parent(), nullptr);
  EXPECT_EQ(smoke.transform().position(), Vec3(4, 2, 0));

  GameObject& river = GameObject::Create("River");
  MeshRenderer& r = river.AddComponent<MeshRenderer>();
  river.AddComponent<pani>();
  GameObject& fan = GameObject::Create("Fan");
  fan.AddComponent<Rotation>();
  GameObject& wheel = GameObject::Create("Wheel");
  wheel.AddComponent<Rotation1>();
  seconds(4.0f, 0.02f);
  EXPECT_NEAR(Time::time(), 4.0f, 1e-3f);
  Vec2 offset = r.material.GetTextureOffset("_MainTex");
  EXPECT_FLOAT_EQ(offset.x, 0.0f);
  // Compared with the engine's own clock, as 200 steps of 0.02 s need not add up to exactly 4. The
  // scroll is half a texture a second, so about -2 in the end.
  EXPECT_NEAR(offset.y, -0.5f * Time::time(), 1e-4f);
  EXPECT_NEAR(offset.y, -2.0f, 1e-3f);
  // About the world z axis: 50 degrees a second one way, 500 the other.
  float t = Time::time();
  EXPECT_NEAR(angle(fan.transform().rotation(), angleAxis(50.0f * t, vec::forward)), 0.0f, 0.05f);
  // Some 2000 degrees are five full turns and 200 more; comparing rotations ignores the full
  // turns. The tolerance is ten times the fan's, as is the speed.
  EXPECT_NEAR(angle(wheel.transform().rotation(), angleAxis(-500.0f * t, vec::forward)), 0.0f, 0.5f);
}
