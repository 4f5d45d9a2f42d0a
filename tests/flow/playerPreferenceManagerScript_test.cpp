/*
 * Tests a component that wraps the preference store with getters, adding setters and first-run
 * defaults. The defaults are decided while the component is being added, so a test stores its
 * values first and calls wrapper() afterwards. Most setters for totals add to the stored number
 * instead of replacing it. The static instance refers to one live wrapper at a time, though
 * several may exist.
 */
#include "flow/playerPreferenceManagerScript.h"

#include "flow/FlowFixture.h"

using namespace sh;

class PreferenceTest : public FlowTest {
 protected:
  static playerPreferenceManagerScript& wrapper() {
    GameObject& g = GameObject::Create("Preferences");
    return g.AddComponent<playerPreferenceManagerScript>();
  }
};

TEST_F(PreferenceTest, FreshStoreReadsZeroAndFirstRunWritesTheDefaults) {
  for (const char* key : {"Level", "UnlockLevel", "UnlockWeapon", "Next", "minimap", "TotalCash"})
    EXPECT_EQ(Prefs::GetInt(key), 0) << key;
  EXPECT_FALSE(Prefs::HasKey("FirstTime"));

  // A value other than the default, so that reading 1.0 later proves the defaults were written
  // over it.
  Prefs::SetFloat("MusicSensitivity", 0.3f);
  playerPreferenceManagerScript& p = wrapper();
  // A missing key also reads as 0; only the stored type shows that the default was really written.
  EXPECT_EQ(Prefs::TypeOf("heavySelectIndex"), "int");
  EXPECT_EQ(p.GetheavySelectIndex(), 0);
  EXPECT_EQ(p.GetpistolSelectIndex(), 0);
  EXPECT_EQ(p.GetexHeavySelectIndex(), 1);
  EXPECT_EQ(p.getInput(), 2);
  EXPECT_FLOAT_EQ(p.getMusicSensitivity(), 1.0f);
}

TEST_F(PreferenceTest, CoinsOrPlaysEndTheFirstRunDefaults) {
  Prefs::SetFloat("MusicSensitivity", 0.3f);
  // Either a coin total or a play count above zero marks the store as used; the two halves test
  // them separately.
  Prefs::SetInt("totalCoins", 5);
  wrapper();
  EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicSensitivity"), 0.3f);
  EXPECT_FALSE(Prefs::HasKey("InputType"));

  Prefs::DeleteAll();
  Prefs::SetFloat("MusicSensitivity", 0.3f);
  Prefs::SetInt("timesPlayedString", 1);
  wrapper();
  EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicSensitivity"), 0.3f);
}

TEST_F(PreferenceTest, AddersAccumulateAndCoinsCountTowardsTheScore) {
  playerPreferenceManagerScript& p = wrapper();
  p.SetTotalCoins(10);
  EXPECT_EQ(p.GetTotalCoins(), 10);
  // Coins are added to the score too: 10 coins make it 10, and 5 more points make it 15.
  EXPECT_EQ(p.GetTotalScore(), 10);
  p.SetTotalScore(5);
  EXPECT_EQ(p.GetTotalScore(), 15);
  p.SetTimesPlayed();
  p.SetTimesPlayed();
  EXPECT_EQ(p.GetTimesPLayed(), 2);
  p.SetTotalDeaths(3);
  p.SetTotalDeaths(-1);
  EXPECT_EQ(p.GetTotalDeaths(), 2);
  p.setSoundSensitivity(0.25f);
  EXPECT_EQ(Prefs::TypeOf("SoundSensitivity"), "float");
  EXPECT_FLOAT_EQ(p.getSoundSensitivity(), 0.25f);
}

TEST_F(PreferenceTest, FirstLiveWrapperStaysRegisteredAndBothRunTheFirstRunTest) {
  playerPreferenceManagerScript& first = wrapper();
  Prefs::SetFloat("MusicSensitivity", 0.3f);
  // Coins and plays are still zero, so the second wrapper writes the defaults again although it is
  // not the registered one.
  playerPreferenceManagerScript& second = wrapper();
  EXPECT_EQ(playerPreferenceManagerScript::instance.get(), &first);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicSensitivity"), 1.0f);
  Destroy(&first.gameObject());
  // The frame lets the destruction take effect, which frees the place for the next wrapper to be
  // created.
  frames(1);
  playerPreferenceManagerScript& third = wrapper();  // the second is live but never registered
  EXPECT_EQ(playerPreferenceManagerScript::instance.get(), &third);
  EXPECT_NE(&third, &second);
}

// A total stored at the int limit stays there instead of wrapping round to a large negative one.
TEST_F(PreferenceTest, AddersStopAtTheIntLimits) {
  constexpr int kMax = 2147483647;
  playerPreferenceManagerScript& p = wrapper();
  for (const char* key : {"totalCoins", "totalScore", "totalGolds", "totalZombieKill", "totalDeaths", "timesPlayedString"})
    Prefs::SetInt(key, kMax);
  p.SetTotalCoins(1);
  p.SetTotalGolds(100);
  // Adding the limit to itself is the largest overflow a single call can ask for.
  p.SetTotalZombieKill(kMax);
  p.SetTotalDeaths(1);
  p.SetTimesPlayed();
  for (const char* key : {"totalCoins", "totalScore", "totalGolds", "totalZombieKill", "totalDeaths", "timesPlayedString"})
    EXPECT_EQ(Prefs::GetInt(key), kMax) << key;
  p.SetTotalScore(-10);  // coming down from the limit still counts
  EXPECT_EQ(p.GetTotalScore(), kMax - 10);

  // The lowest int, written this way because its positive counterpart does not fit in an int.
  Prefs::SetInt("totalDeaths", -kMax - 1);
  p.SetTotalDeaths(-1);
  EXPECT_EQ(p.GetTotalDeaths(), -kMax - 1);
}
