/*
 * Plays levels through the flow fixture and checks how deaths turn into level completion. Animal
 * deaths lower LevelTriggers::totaltarget, NPC deaths raise CharacterDamage::Soldierdie and lower
 * LevelTrigger::lessSoldier, and a progress bar completes a level by filling up. Both counters
 * finish two seconds of game time after reaching their target, so the tests step time to just
 * before and just after that moment. The counts are static and shared between scenes, which is why
 * some tests set them by hand and others check what carries over. Completion through a counter
 * stops time, so a test that goes on afterwards has to restart it.
 */
#include "flow/FlowFixture.h"
#include "flow/GameManager.h"
#include "flow/helathbar.h"
#include "npc/instantiateLion.h"
#include "platform/animals/Animal.h"
#include "platform/kit/PlayerCharacter.h"

using namespace sh;

namespace {
// An empty kind matches every living animal; otherwise aiTag must be equal to it.
std::vector<Animal*> liveAnimals(const std::string& kind = {}) {
  std::vector<Animal*> out;
  for (Animal* a : FindObjectsOfType<Animal>())
    if (!a->dead && (kind.empty() || a->aiTag == kind)) out.push_back(a);
  return out;
}

// Kills an animal through the package's damage path. The package itself marks the death as still
// to be handled when the animal starts; the fixture leaves that flag alone.
void kill(Animal& a) { a.ApplyDamage(1e6f); }

// Hippos are passed over because killing one costs the player hit points, and a second ends the
// game. Throws when nothing is left, so callers can use the reference unchecked.
Animal& huntable() {
  for (Animal* a : liveAnimals())
    if (a->aiTag != "Hippo") return *a;
  throw std::runtime_error("no huntable animal left");
}

std::string counterLabel() { return LevelTriggers::Instance->totaltext->text; }
}  // namespace

class ObjectivesTest : public FlowTest {};

TEST_F(ObjectivesTest, LevelZeroCompletesTwoSecondsAfterItsSecondKill) {
  playLevel(0);
  GameManager::Instance->StartGame();
  EXPECT_EQ(counterLabel(), "2");
  // Taken before the first kill, as the baseline for the replacements counted below.
  size_t lions = liveAnimals("Lion").size();

  kill(huntable());
  EXPECT_EQ(counterLabel(), "1");
  EXPECT_EQ(log().count("totaltarget1"), 1);
  kill(huntable());
  EXPECT_EQ(counterLabel(), "0");
  EXPECT_EQ(log().count("totaltarget0"), 1);
  EXPECT_EQ(log().count("Complete"), 1);
  frames(1);
  EXPECT_EQ(liveAnimals("Lion").size(), lions + 2);  // one replacement per kill

  // 1.9 s falls short of the two-second delay, and the further 0.2 s takes it to 2.1 s, just past
  // it.
  seconds(1.9f);
  EXPECT_FALSE(active("LevelCompleteDialogue"));
  EXPECT_EQ(Prefs::GetInt("UnlockLevel"), 0);
  seconds(0.2f);
  EXPECT_TRUE(active("LevelCompleteDialogue"));
  EXPECT_FALSE(active("LastLevelComplete"));
  EXPECT_EQ(adRequests("interstitial"), 1);
  EXPECT_EQ(Prefs::GetInt("UnlockLevel"), 1);
  EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(ObjectivesTest, AThirdKillInsideTheDelaySchedulesASecondCompletionThatWaitsForTime) {
  playLevel(0);
  GameManager::Instance->StartGame();
  kill(huntable());
  kill(huntable());
  seconds(1.0f);
  // With the second kill at 0 s, its completion is due at 2 s and this kill's at 3 s. The first
  // one stops time with about 0.9 s of the second still to run, so after the restart 0.5 s is too
  // little and another 0.6 s is enough.
  kill(huntable());
  EXPECT_EQ(counterLabel(), "-1");
  seconds(1.1f);
  EXPECT_EQ(adRequests("interstitial"), 1);
  seconds(5.0f);  // time stopped: the second call waits
  EXPECT_EQ(adRequests("interstitial"), 1);
  Time::setTimeScale(1.0f);
  seconds(0.5f);
  EXPECT_EQ(adRequests("interstitial"), 1);
  seconds(0.6f);
  EXPECT_EQ(adRequests("interstitial"), 2);
  EXPECT_EQ(Prefs::GetInt("UnlockLevel"), 1);  // already past level 0
}

TEST_F(ObjectivesTest, HippoCostsHitPointsAndAnimalsOutsideThePackageAreNotCounted) {
  playLevel(2);
  PlayerCharacter& player = *PlayerCharacter::instance;
  std::vector<Animal*> hippos = liveAnimals("Hippo");
  ASSERT_GE(hippos.size(), 2u);
  kill(*hippos[0]);
  // One hippo leaves 50 hit points, so the second, killed at the end of this test, takes the rest.
  EXPECT_FLOAT_EQ(player.hitPoints, 50.0f);
  EXPECT_EQ(counterLabel(), "6");

  Animal& stray = huntable();
  // Retagging puts the animal outside the counted package: its death changes neither the hit
  // points nor the counter.
  stray.objectsTag = "Cattle";
  kill(stray);
  EXPECT_FLOAT_EQ(player.hitPoints, 50.0f);
  EXPECT_EQ(counterLabel(), "6");

  // One count per life: a death handled again is not counted again.
  Animal& deer = huntable();
  kill(deer);
  // Clearing both flags lets the same animal go through its death again. The counter drops from 6
  // to 5 once, not to 4.
  deer.sound = false;
  deer.dead = false;
  deer.ApplyDamage(1e6f);
  EXPECT_EQ(counterLabel(), "5");

  // The second hippo kills the player: game over.
  kill(*hippos[1]);
  frames(1);
  EXPECT_TRUE(active("gameOverDialogue"));
  EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(ObjectivesTest, LastLevelShowsBothDialogsWithTwoInterstitials) {
  // Progress must stand at the level being played for its completion to move it on, here from 9 to
  // 10.
  Prefs::SetInt("UnlockLevel", 9);
  playLevel(9);
  EXPECT_EQ(counterLabel(), "15");
  for (int i = 0; i < 15; ++i) kill(huntable());
  seconds(2.1f);
  EXPECT_TRUE(active("LastLevelComplete"));
  EXPECT_TRUE(active("LevelCompleteDialogue"));
  EXPECT_EQ(adRequests("interstitial"), 2);
  EXPECT_EQ(Prefs::GetInt("UnlockLevel"), 10);
  EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(ObjectivesTest, CompletingAnEarlierLevelUnlocksNothing) {
  Prefs::SetInt("UnlockLevel", 5);
  playLevel(3);
  // Shortens the level to a single kill.
  LevelTriggers::totaltarget = 1;
  kill(huntable());
  seconds(2.1f);
  EXPECT_TRUE(active("LevelCompleteDialogue"));
  // Level 3 lies behind the stored progress of 5, so completing it must not pull the value back or
  // push it on.
  EXPECT_EQ(Prefs::GetInt("UnlockLevel"), 5);
}

TEST_F(ObjectivesTest, CountersOfLevelsOutsideTheirTablesKeepThePreviousValue) {
  // Level 10 has no content; a counter placed anyway keeps the value left over (0 at start-up)
  // and completes at the first counted death.
  playLevel(10);
  // Labels and panel are attached before construction ends, so both counters have them when the
  // first frame runs.
  Engine::get().beginConstruction();
  GameObject& extra = GameObject::Create("ExtraCounter");
  LevelTriggers& counter = extra.AddComponent<LevelTriggers>();
  counter.totaltext = &GameObject::Create("totaltext", &extra.transform()).AddComponent<Text>();
  GameObject& npcObject = GameObject::Create("ExtraNpcCounter");
  LevelTrigger& npcs = npcObject.AddComponent<LevelTrigger>();
  npcs.Die = &GameObject::Create("Die", &npcObject.transform()).AddComponent<Text>();
  npcs.Total = &GameObject::Create("Total", &npcObject.transform()).AddComponent<Text>();
  npcs.LevelComplete = &GameObject::Create("LevelComplete", &npcObject.transform());
  Engine::get().endConstruction();
  // Hidden by hand, so that finding it active later proves the counter showed it.
  npcs.LevelComplete->SetActive(false);
  frames(1);
  EXPECT_EQ(counter.totaltext->text, "0");

  // The NPC counter has nothing left either: its panel 2 seconds after the start.
  seconds(1.9f);
  EXPECT_FALSE(npcs.LevelComplete->activeSelf());
  seconds(0.2f);
  EXPECT_TRUE(npcs.LevelComplete->activeSelf());
  EXPECT_EQ(log().count("Completepanelll"), 1);
  EXPECT_EQ(Time::timeScale(), 0.0f);

  // The NPC counter's completion stopped time. It is restarted and that counter removed, so the
  // animal counter can be tested alone.
  Time::setTimeScale(1.0f);
  Destroy(&npcObject);
  frames(1);
  GameObject& deer = GameObject::Create("Deer");
  Animal& a = deer.AddComponent<Animal>();
  frames(1);
  kill(a);
  // The leftover 0 drops to -1, and a value at or below zero already completes.
  EXPECT_EQ(log().count("totaltarget-1"), 1);
  EXPECT_EQ(log().count("Complete"), 1);
}

TEST_F(ObjectivesTest, KillWithoutCounterOrSpawnerInTheSceneIsHarmless) {
  playLevel(10);  // no content: neither counter nor spawner
  ASSERT_FALSE(LevelTriggers::Instance);
  ASSERT_FALSE(instantiateLion::instance);
  GameObject& deer = GameObject::Create("Deer");
  Animal& a = deer.AddComponent<Animal>();
  frames(1);
  kill(a);
  frames(1);
  // With no counter in the scene the death is neither logged nor subtracted, so the static total
  // stays at 0.
  EXPECT_EQ(log().count("totaltarget-1"), 0);
  EXPECT_EQ(LevelTriggers::totaltarget, 0);
}

class NpcCounterTest : public FlowTest {
 protected:
  // A bare object with only the damage component is enough, as the tests call Die() on it
  // directly.
  static CharacterDamage& soldier() {
    GameObject& g = GameObject::Create("Soldier");
    return g.AddComponent<CharacterDamage>();
  }
  // Valid only after playing a level that has an NPC counter, since the instance is dereferenced
  // unchecked.
  static LevelTrigger& counter() { return *LevelTrigger::instance; }
};

TEST_F(NpcCounterTest, LevelSevenCountsTwentyDeathsOnceEachThenShowsItsPanel) {
  Prefs::SetInt("UnlockLevel", 7);
  playLevel(7);
  EXPECT_EQ(counter().Die->text, " 0");
  EXPECT_EQ(counter().Total->text, " /  20");

  CharacterDamage& twice = soldier();
  twice.Die();
  twice.Die();
  // Both calls reach the log, but only the first is counted; the 19 soldiers below then make
  // exactly 20.
  EXPECT_EQ(log().count("DieEnemey"), 2);
  EXPECT_EQ(CharacterDamage::Soldierdie, 1);
  for (int i = 0; i < 19; ++i) soldier().Die();
  frames(2);
  EXPECT_EQ(counter().Die->text, " 20");
  EXPECT_EQ(LevelTrigger::lessSoldier, 0);

  seconds(2.1f);
  EXPECT_TRUE(counter().LevelComplete->activeSelf());
  EXPECT_EQ(CharacterDamage::Soldierdie, 0);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_EQ(log().count("Completepanelll"), 1);
  EXPECT_EQ(Prefs::GetInt("UnlockLevel"), 8);
  // Unlike the animal counter, this completion requests no interstitial.
  EXPECT_EQ(adRequests("interstitial"), 0);
}

TEST_F(NpcCounterTest, KillsOfAFailedAttemptCarryOverToTheRetry) {
  playLevel(7);
  for (int i = 0; i < 3; ++i) soldier().Die();
  GameManager::Instance->ClickEvents(2);
  frames(3);
  // The retry keeps the static kill count at 3, while the remaining target starts again from the
  // full 20.
  EXPECT_EQ(counter().Die->text, " 3");
  EXPECT_EQ(LevelTrigger::lessSoldier, 20);
}

TEST_F(NpcCounterTest, CountersAtTheirLimitsStayThereInsteadOfWrappingRound) {
  playLevel(7);
  // One more death would take both values past the range of int, which is undefined behaviour for
  // signed numbers, so each has to hold at its limit.
  LevelTrigger::lessSoldier = INT_MIN;
  CharacterDamage::Soldierdie = INT_MAX;
  soldier().Die();
  EXPECT_EQ(LevelTrigger::lessSoldier, INT_MIN);
  EXPECT_EQ(CharacterDamage::Soldierdie, INT_MAX);
}

TEST_F(ObjectivesTest, AnimalCounterAtItsLimitStaysThere) {
  playLevel(1);
  LevelTriggers::totaltarget = INT_MIN;
  kill(huntable());
  EXPECT_EQ(LevelTriggers::totaltarget, INT_MIN);
}

class ProgressBarTest : public FlowTest {};

TEST_F(ProgressBarTest, PassesFullInItsHundredAndFirstFrameAndCompletesOnce) {
  Prefs::SetInt("Level", 4);
  Prefs::SetInt("UnlockLevel", 4);
  playLevel(4);
  GameObject& bar = GameObject::Create("Bar");
  helathbar& h = bar.AddComponent<helathbar>();
  // The bar is still short of full after 100 frames; the next one fills it and completes the
  // level.
  frames(100);
  EXPECT_LT(h.currhp, 1.0f);
  EXPECT_EQ(log().count("Success"), 0);
  frames(1);
  EXPECT_EQ(log().count("Success"), 1);
  EXPECT_EQ(bar.transform().localScale(), Vec3(1, 1, 1));
  EXPECT_TRUE(active("LevelCompleteDialogue"));
  EXPECT_EQ(Prefs::GetInt("UnlockLevel"), 5);
  // Completing through the bar leaves time running and requests no interstitial, unlike the animal
  // counter.
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(adRequests("interstitial"), 0);

  // With the dialog hidden and the level moved on to 5, a second completion would show up as a
  // reopened dialog or an unlock of 6.
  GameManager::Instance->LevelCompleteDialogue->SetActive(false);
  Prefs::SetInt("Level", 5);
  frames(3);
  EXPECT_FALSE(active("LevelCompleteDialogue"));
  EXPECT_EQ(Prefs::GetInt("UnlockLevel"), 5);

  h.reset();
  EXPECT_EQ(log().count("Reset"), 1);
  EXPECT_FLOAT_EQ(h.currhp, 0.0f);
  // Long enough to fill the bar again from 0, which takes 101 frames, yet the dialog stays closed:
  // reset() empties the bar without allowing another completion.
  frames(110);
  EXPECT_FALSE(active("LevelCompleteDialogue"));
}
