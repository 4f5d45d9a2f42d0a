/*
 * Exercises a component that, once per physics step, compares its own object's height with a water
 * level and reacts when it goes below. pond() builds a scene with a manager and a sturdy player,
 * check() attaches the component to an object, and the tests set heights by hand and step the
 * physics. Effects are read back from the flag, the log, the player's hit points, the null audio
 * backend and the global fog settings. The last test runs the same behaviour inside a real level.
 */
#include "flow/FlowFixture.h"
#include "flow/GameManager.h"
#include "platform/engine/audio/AudioService.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/PlayerMovement.h"
#include "player/CameraControl.h"
#include "player/UNderWater.h"

using namespace sh;

namespace {

// A bare scene: a manager whose player object is a plain kit character the test moves by hand.
struct Pond {
  // Both pointers lead to one object: the character is a component of player, so moving player
  // moves it too.
  GameObject* player;
  PlayerCharacter* character;
};

Pond pond() {
  Prefs::SetInt("Level", 1);  // not the first level: time runs
  // The manager's dialogs and Player are all assigned before endConstruction().
  Engine::get().beginConstruction();
  GameManager& m = GameObject::Create("GameManager").AddComponent<GameManager>();
  for (Ref<GameObject>* d : {&m.PauseDialogue, &m.LevelCompleteDialogue, &m.gameOverDialogue, &m.LastLevelComplete, &m.Startingpanel})
    *d = &GameObject::Create("Dialog");
  GameObject& player = GameObject::Create("Player");
  player.setTag("Player");
  PlayerCharacter& pc = player.AddComponent<PlayerCharacter>();
  pc.hitPoints = pc.maximumHitPoints = 1000.0f;  // lives through more than one dip
  m.Player = &player;
  Engine::get().endConstruction();
  return {&player, &pc};
}

// The level and clip are set straight after the component is added, before the first step can use
// them.
UNderWater& check(GameObject& on, float waterLevel) {
  UNderWater& u = on.AddComponent<UNderWater>();
  u.waterLevel = waterLevel;
  u.soundClip = AudioClip::Create("splash", 0.5f);
  // Off, so that a counted sound comes from the component and not from the source starting up.
  on.AddComponent<AudioSource>().playOnAwake = false;
  return u;
}

}  // namespace

class UnderWaterTest : public FlowTest {
 protected:
  static void physicsStep() { frames(1, 0.02f); }
};

TEST_F(UnderWaterTest, ExactlyAtTheSurfaceIsAbove) {
  Pond p = pond();
  UNderWater& u = check(*p.player, 2.0f);
  p.player->transform().setPosition(Vec3(0, 2.0f, 0));
  // Read before the steps; a later read would compare the fog with itself.
  Color fog = RenderSettings::fogColor;
  for (int i = 0; i < 5; ++i) physicsStep();
  EXPECT_FALSE(u.isUnderWater);
  EXPECT_EQ(p.character->hitPoints, 1000.0f);
  EXPECT_EQ(RenderSettings::fogColor.r, fog.r);
  EXPECT_EQ(log().count("UnderWater"), 0);
}

TEST_F(UnderWaterTest, UnderUpAndUnderAgainAppliesEverythingTwice) {
  Pond p = pond();
  UNderWater& u = check(*p.player, 2.0f);
  physicsStep();
  EXPECT_EQ(u.underWaterColour.g, 0.65f);
  // Against a level of 2.0, 1.5 and 1.4 belong to one stay below, 3.0 ends it and 1.9 begins the
  // second.
  for (float y : {1.5f, 1.4f, 3.0f, 1.9f}) {
    p.player->transform().setPosition(Vec3(0, y, 0));
    physicsStep();
  }
  EXPECT_TRUE(u.isUnderWater);
  EXPECT_EQ(log().count("UnderWater"), 2);
  // Each dip costs 100, however long it lasts: 1000 - 2 * 100 = 800.
  EXPECT_EQ(p.character->hitPoints, 800.0f);
  EXPECT_EQ(audio::nullBackend()->count("splash"), 2);
  EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.03f);
  EXPECT_FLOAT_EQ(RenderSettings::fogColor.b, 0.77f);
  // Coming up only clears the flag: the fog stays.
  p.player->transform().setPosition(Vec3(0, 5, 0));
  physicsStep();
  EXPECT_FALSE(u.isUnderWater);
  EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.03f);
}

TEST_F(UnderWaterTest, ACheckThatStaysAboveWhileThePlayerDipsDoesNothing) {
  Pond p = pond();
  GameObject& buoy = GameObject::Create("Buoy");
  // The check sits at 2.5, above the level, while the player is at 1.0: the component's own height
  // decides.
  buoy.transform().setPosition(Vec3(0, 2.5f, 0));
  UNderWater& u = check(buoy, 2.0f);
  p.player->transform().setPosition(Vec3(0, 1.0f, 0));
  for (int i = 0; i < 5; ++i) physicsStep();
  EXPECT_FALSE(u.isUnderWater);
  EXPECT_EQ(p.character->hitPoints, 1000.0f);
  EXPECT_EQ(log().count("UnderWater"), 0);
}

TEST_F(UnderWaterTest, WithoutAPlayerToWatchItIsLoggedOnce) {
  UNderWater& u = check(GameObject::Create("Check"), 2.0f);
  // Five steps but one log line: the missing player is not reported again each step.
  for (int i = 0; i < 5; ++i) physicsStep();
  EXPECT_FALSE(u.isUnderWater);
  EXPECT_EQ(log().count("UNderWater on Check: no player to watch"), 1);
}

// In the level: the check rides on the hunter, and the kit's water zone tells the view the same.
TEST_F(UnderWaterTest, TheRiversDeepPartTakesTheHunterUnderAndTheViewWithHim) {
  playLevel(2);
  PlayerCharacter& pc = *PlayerCharacter::instance;
  CameraControl* view = CameraControl::main();
  ASSERT_NE(view, nullptr);
  seconds(1.0f);
  EXPECT_FALSE(view->viewUnderwater);
  EXPECT_EQ(log().count("UnderWater"), 0);
  pc.movement()->Teleport({50, 1, 75});  // over the deep part: the hunter sinks to its bed
  seconds(2.0f);
  EXPECT_EQ(log().count("UnderWater"), 1);
  EXPECT_TRUE(view->viewUnderwater);
  // Hit points are not raised here as they are in pond(), and the single dip ends in death.
  EXPECT_TRUE(pc.dead);
  EXPECT_TRUE(active("gameOverDialogue"));
}
