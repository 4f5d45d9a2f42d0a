/*
 * Plays the gameplay scene from stored settings and checks what the game manager switches on, and
 * how its buttons, dialogs and the pause input stop and restart time. playLevel stores "Level"
 * before it loads the scene, because the manager picks content, countdown and spawn point from
 * that value. Buttons are pressed by passing their number to ClickEvents, the pause key by way of
 * the input state. A scene asked for by a button is loaded in a following frame, so the tests run
 * frames before they look at the result.
 */
#include "flow/GameManager.h"

#include "flow/FlowFixture.h"
#include "flow/Timer.h"
#include "flow/pause.h"
#include "platform/engine/audio/AudioService.h"
#include "platform/engine/physics/Physics.h"
#include "platform/kit/PlayerCharacter.h"

using namespace sh;

namespace {
// Valid only while a scene with a manager is loaded. Ask again after a scene load instead of
// keeping the reference, since the load builds a new manager.
GameManager& manager() { return *GameManager::Instance; }

// Holds the button for one frame and releases it in the next, so that a second call counts as a
// new press. The frames run even when the time scale is zero, which lets a press end a pause.
void pressPause() {
  Input::SetButton("pause", true);
  Engine::get().frame(1.0f / 60);
  Input::SetButton("pause", false);
  Engine::get().frame(1.0f / 60);
}

// Looks at each object's own switch, not at its parents', and counts an empty or dead reference as
// zero.
int activeCount(const std::vector<Ref<GameObject>>& entries) {
  int n = 0;
  for (auto& e : entries) n += e && e->activeSelf();
  return n;
}
}  // namespace

class GameManagerTest : public FlowTest {};

TEST_F(GameManagerTest, AbsentLevelPlaysLevelZeroBehindTheStartingPanel) {
  playLevel(std::nullopt);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(active("Startingpanel"));
  EXPECT_FLOAT_EQ(manager().timervalue, 180.0f);
  EXPECT_TRUE(active("levels0") && active("WaterAnimal0") && active("pickUp0"));
  EXPECT_EQ(activeCount(manager().levels), 1);
  EXPECT_EQ(manager().Player->transform().position(), manager().PlayerSpawnPos[0]->position());
  for (const char* dialog : {"PauseDialogue", "LevelCompleteDialogue", "gameOverDialogue", "LastLevelComplete"})
    EXPECT_FALSE(active(dialog)) << dialog;

  manager().StartGame();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(active("Startingpanel"));
  frames(1);
  // Stops the test here if there is no null backend, since the next line reads through the
  // pointer.
  ASSERT_NE(audio::nullBackend(), nullptr);
  EXPECT_EQ(audio::nullBackend()->count(manager().clip->name), 1);
}

TEST_F(GameManagerTest, StoredLevelSwitchesOnOnlyItsOwnContentAndCountdown) {
  playLevel(3);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(active("Startingpanel"));
  EXPECT_FLOAT_EQ(manager().timervalue, 220.0f);
  // The three arrays run in parallel, each indexed by the level number.
  for (auto* array : {&manager().levels, &manager().WaterAnimal, &manager().pickUp}) {
    EXPECT_EQ(activeCount(*array), 1);
    EXPECT_TRUE((*array)[3]->activeSelf());
  }
  EXPECT_EQ(log().count("Level 3 has no content"), 0);
}

// The scene builds only the stored level's content; another level's is built when the manager
// is asked to switch it on, once.
TEST_F(GameManagerTest, OnlyTheStoredLevelIsBuiltAndAnotherOneWhenSwitchedOn) {
  playLevel(3);
  // A level's content is built as children of its entry, so a child count of zero means that the
  // level has not been built.
  auto children = [](const std::vector<Ref<GameObject>>& entries, size_t i) { return entries[i]->transform().childCount(); };
  for (size_t i = 0; i < GameManager::kLevelCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(children(manager().levels, i) > 0, i == 3);
    EXPECT_EQ(children(manager().pickUp, i) > 0, i == 3);
  }
  Prefs::SetInt("Level", 5);
  // Reads the stored level again without a scene load: level 3's entry goes off, level 5's is
  // built and goes on.
  manager().SpawnPlayer();
  EXPECT_TRUE(manager().levels[5]->activeSelf() && !manager().levels[3]->activeSelf());
  int built = children(manager().levels, 5);
  EXPECT_GT(built, 0);
  EXPECT_GT(children(manager().pickUp, 5), 0);
  frames(2);
  RaycastHit down;
  EXPECT_TRUE(Physics::Raycast(manager().Player->transform().position(), Vec3(0, -1, 0), &down, 5.0f)) << "level 5's ground";
  manager().SpawnPlayer();
  // A second call finds level 5 already built; building it again would raise the child count.
  EXPECT_EQ(children(manager().levels, 5), built);
}

TEST_F(GameManagerTest, LevelWithoutContentSwitchesNothingOnAndStaysPlayable) {
  // The levels run from 0 to 9, so 10 is the first index past the end and -1 the first before the
  // start.
  for (int level : {-1, 10, 11, 1000000}) {
    SCOPED_TRACE(level);
    // Clears the messages of the round before, so that the single one expected below belongs to
    // this load.
    log_->clear();
    playLevel(level);
    EXPECT_EQ(activeCount(manager().levels) + activeCount(manager().WaterAnimal) + activeCount(manager().pickUp), 0);
    EXPECT_EQ(log().count("Level " + std::to_string(level) + " has no content"), 1);
    // The countdown keeps the value set on the component (the scene's 180 is also level 0's, so
    // set another one to see that no table entry is taken).
    manager().timervalue = 99.0f;
    manager().SetTimerValue();
    EXPECT_FLOAT_EQ(manager().timervalue, 99.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    manager().ClickEvents(0);
    EXPECT_TRUE(active("PauseDialogue"));
    manager().ClickEvents(1);
    EXPECT_FALSE(active("PauseDialogue"));
  }
}

TEST_F(GameManagerTest, UnlockedWeaponsAreActiveUpToTheStoredIndex) {
  struct Case {
    int stored;
    int active;
  };
  // The number of active weapons is the stored index plus one, held between 0 and 5: 2 gives 3, -1
  // gives 0, and 10 gives 5 rather than 11.
  for (Case c : {Case{-1, 0}, Case{0, 1}, Case{2, 3}, Case{4, 5}, Case{10, 5}, Case{1000000, 5}}) {
    SCOPED_TRACE(c.stored);
    Prefs::SetInt("UnlockWeapon", c.stored);
    playLevel(1);
    EXPECT_EQ(activeCount(manager().weapons), c.active);
    // The count alone would accept any selection; this demands the first ones, without gaps.
    for (int i = 0; i < c.active; ++i) EXPECT_TRUE(manager().weapons[static_cast<size_t>(i)]->activeSelf());
  }
  // A pickup stores a new value and asks again.
  Prefs::SetInt("UnlockWeapon", 1);
  manager().UnLockWeapon();
  EXPECT_EQ(activeCount(manager().weapons), 2);
}

TEST_F(GameManagerTest, DialogButtons) {
  SceneManager::Register("MainMenu", [] { GameObject::Create("Menu"); });
  playLevel(2);

  manager().ClickEvents(0);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(active("PauseDialogue"));
  // Set by hand so that the check below shows button 1 clearing it.
  pause::istru = true;
  manager().ClickEvents(1);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(active("PauseDialogue"));
  EXPECT_FALSE(pause::istru);

  // 5 and unknown numbers change nothing.
  Time::setTimeScale(0.0f);
  for (int n : {5, 7, -1}) manager().ClickEvents(n);
  frames(1);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "GamePlay");
  EXPECT_EQ(Prefs::GetInt("Level"), 2);
  // "Next" is what sends the menu to its level selection, so a button that does nothing must not
  // leave it behind.
  EXPECT_FALSE(Prefs::HasKey("Next"));
  EXPECT_EQ(log().count("open url refused: empty address"), 1);

  // 6: the next level at once.
  manager().ClickEvents(6);
  frames(2);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(Prefs::GetInt("Level"), 3);
  EXPECT_FLOAT_EQ(manager().timervalue, 220.0f);
  EXPECT_TRUE(active("levels3"));

  // 2: the same level again.
  Time::setTimeScale(0.0f);
  // Loads the scene again without raising the level, and has to start time itself because it was
  // stopped above.
  manager().ClickEvents(2);
  frames(2);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(Prefs::GetInt("Level"), 3);
  EXPECT_TRUE(active("levels3"));

  // 4 after a completion: the next level chosen in the menu's level selection; time stays stopped.
  Time::setTimeScale(0.0f);
  manager().ClickEvents(4);
  frames(1);
  EXPECT_EQ(Prefs::GetInt("Level"), 4);
  EXPECT_EQ(Prefs::GetInt("Next"), 1);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
}

// After the last level there is no level to play: both next-level buttons lead to the menu's level
// selection, "Level" still stored one past the level just played.
TEST_F(GameManagerTest, NextLevelButtonsAfterTheLastLevelOpenTheLevelSelection) {
  SceneManager::Register("MainMenu", [] { GameObject::Create("Menu"); });
  for (int button : {6, 4}) {
    SCOPED_TRACE(button);
    // The first round leaves "Next" at 1; without this the second button would pass even if it
    // never stored the key.
    Prefs::DeleteKey("Next");
    playLevel(9);
    manager().ClickEvents(button);
    frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
    EXPECT_EQ(Prefs::GetInt("Next"), 1);
    // 9 + 1 = 10, an index without content, which is why the menu opens instead of the gameplay
    // scene.
    EXPECT_EQ(Prefs::GetInt("Level"), 10);
  }
}

// A stored "Level" at the int limit stays there: no wrap to a large negative index.
TEST_F(GameManagerTest, NextLevelButtonsHoldAStoredLevelAtTheIntLimit) {
  // The largest 32-bit int. Adding one to it would be signed overflow, which C++ leaves undefined,
  // so the limit has to be tested before the addition.
  constexpr int kMax = 2147483647;
  SceneManager::Register("MainMenu", [] { GameObject::Create("Menu"); });
  for (int button : {4, 6}) {
    SCOPED_TRACE(button);
    playLevel(kMax);
    manager().ClickEvents(button);
    frames(1);
    EXPECT_EQ(Prefs::GetInt("Level"), kMax);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
  }
}

TEST_F(GameManagerTest, MenuButtonLoadsTheMainMenuWithTimeRunning) {
  SceneManager::Register("MainMenu", [] { GameObject::Create("Menu"); });
  playLevel(5);
  Time::setTimeScale(0.0f);
  // Unlike button 4, which leaves time stopped on the way to the menu, this one sets it running.
  manager().ClickEvents(3);
  frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(GameManagerTest, PauseInputPressedTwicePausesThenRestoresTheSavedTimeScale) {
  playLevel(1);
  PlayerCharacter& player = *PlayerCharacter::instance;
  pressPause();
  EXPECT_TRUE(active("PauseDialogue"));
  EXPECT_TRUE(player.paused);
  EXPECT_FLOAT_EQ(player.savedTimeScale, 1.0f);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  // The pause asks network 4 by name; the second press, which ends the pause, must not ask again.
  EXPECT_EQ(adRequests("interstitial network=4"), 1);

  pressPause();
  EXPECT_EQ(log().count("pausedfalse"), 1);
  EXPECT_FALSE(player.paused);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_TRUE(active("PauseDialogue"));  // left on screen
  EXPECT_EQ(adRequests("interstitial network=4"), 1);
}

TEST_F(GameManagerTest, PauseInputUnderAStoppingDialogRunsTimeAgainAtTheSavedScale) {
  playLevel(1);
  PlayerCharacter& player = *PlayerCharacter::instance;
  // Differs from the default of 1, so the check below can tell a restored scale from one simply
  // set to 1.
  player.savedTimeScale = 0.5f;
  manager().gameOverDialogue->SetActive(true);
  Time::setTimeScale(0.0f);
  // Time already stands still though the player is not marked as paused. The press goes by the
  // stopped time: it restores the saved scale and opens no pause dialog, and it asks for no
  // advert.
  pressPause();
  EXPECT_EQ(Time::timeScale(), 0.5f);
  EXPECT_TRUE(active("gameOverDialogue"));
  EXPECT_FALSE(active("PauseDialogue"));
  EXPECT_EQ(adRequests("interstitial network=4"), 0);
}

TEST_F(GameManagerTest, PauseInputIsIgnoredWhileTheKitMenuIsDisplayed) {
  playLevel(1);
  PlayerCharacter::instance->menuDisplayed = true;
  pressPause();
  EXPECT_FALSE(active("PauseDialogue"));
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(GameManagerTest, ResumeHidesThePauseDialogAndRestoresTime) {
  playLevel(1);
  PlayerCharacter& player = *PlayerCharacter::instance;
  pressPause();
  ASSERT_TRUE(player.paused);
  ASSERT_EQ(Time::timeScale(), 0.0f);
  player.savedTimeScale = 0.5f;  // not 1, so a resume that only starts time again shows
  // Hides the dialog as well, which a second press of the pause input does not do.
  player.Resume();
  EXPECT_FALSE(active("PauseDialogue"));
  EXPECT_FALSE(player.paused);
  EXPECT_EQ(Time::timeScale(), 0.5f);
}

TEST_F(GameManagerTest, PlayerDeathOpensGameOverWithAnInterstitialAndStopsTime) {
  playLevel(1);
  PlayerCharacter& player = *PlayerCharacter::instance;
  player.ApplyDamage(150.0f);
  frames(1);
  EXPECT_TRUE(active("gameOverDialogue"));
  EXPECT_TRUE(player.paused);
  EXPECT_FLOAT_EQ(player.savedTimeScale, 1.0f);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  // Matches the whole string, so this is the form without a network, not the "interstitial
  // network=4" that a pause asks for.
  EXPECT_EQ(adRequests("interstitial"), 1);
}

TEST_F(GameManagerTest, FirstLiveManagerStaysTheInstance) {
  playLevel(1);
  GameManager* first = GameManager::Instance.get();
  // Holds back the second manager's waking until its dialog references are set, since waking hides
  // those dialogs.
  Engine::get().beginConstruction();
  GameObject& extra = GameObject::Create("Extra");
  GameManager& second = extra.AddComponent<GameManager>();
  second.PauseDialogue = first->PauseDialogue;
  second.LevelCompleteDialogue = first->LevelCompleteDialogue;
  second.gameOverDialogue = first->gameOverDialogue;
  second.LastLevelComplete = first->LastLevelComplete;
  // Shown beforehand, so that finding it hidden proves that the second manager did wake.
  first->PauseDialogue->SetActive(true);
  Engine::get().endConstruction();
  EXPECT_FALSE(first->PauseDialogue->activeSelf());  // the second one woke and hid the dialogs
  EXPECT_EQ(GameManager::Instance.get(), first);
}

// The retry button after a time-out: the old timer, still out of time, stops time again in the
// frame that loads the scene; the new run must start running all the same.
TEST_F(GameManagerTest, RetryAfterATimeOutStartsTheLevelRunning) {
  playLevel(1);
  FindObjectOfType<Timer>()->myTime = 0.1f;
  // The timer has 0.1 s left, about six frames at 60 per second, so twenty are ample for it to run
  // out.
  frames(20);
  ASSERT_TRUE(manager().gameOverDialogue->activeSelf());
  ASSERT_EQ(Time::timeScale(), 0.0f);
  manager().ClickEvents(2);
  frames(2);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(manager().gameOverDialogue->activeSelf());
  // The old timer had run down to nothing, so a value above 119 can only come from the new scene's
  // timer, a few frames into its countdown.
  EXPECT_GT(FindObjectOfType<Timer>()->myTime, 119.0f);
}
