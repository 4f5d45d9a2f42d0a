/*
 * Tests the countdown and its label by writing myTime directly, running one physics step or a
 * stretch of game time, and reading the label text back. The cases cover the minute and second
 * split, its upper limit, the starting value, a pause and the end of the count. A level has to be
 * playing first, because timer() dereferences what FindObjectOfType returns.
 */
#include "flow/Timer.h"

#include "flow/FlowFixture.h"
#include "flow/GameManager.h"

using namespace sh;

class TimerTest : public FlowTest {
 protected:
  static Timer& timer() { return *FindObjectOfType<Timer>(); }
  static std::string label() { return timer().timertxt->text; }
  static void step() { Engine::get().frame(Time::fixedDeltaTime); }  // exactly one physics step
};

TEST_F(TimerTest, LabelShowsMinutesAndSecondsTakenBeforeTheStep) {
  playLevel(6);
  struct Case {
    float remaining;
    const char* shown;
  };
  // 180.0 must show 03 : 00; the time left after the step's subtraction would already show 02 :
  // 59. Fractions are cut, not rounded, so 59.99 gives 00 : 59.
  for (Case c : {Case{250.0f, "04 : 10"}, Case{180.0f, "03 : 00"}, Case{9.7f, "00 : 09"}, Case{70.2f, "01 : 10"},
                 Case{600.0f, "10 : 00"}, Case{59.99f, "00 : 59"}}) {
    timer().myTime = c.remaining;
    step();
    EXPECT_EQ(label(), c.shown) << c.remaining;
  }
}

TEST_F(TimerTest, LabelOfATimeBeyondTwoDigitsIsHeldAtItsLargest) {
  playLevel(6);
  for (float remaining : {6000.0f, 1e10f, 3.4e38f}) {
    timer().myTime = remaining;
    step();
    EXPECT_EQ(label(), "99 : 59") << remaining;
  }
}

TEST_F(TimerTest, StartsFromTheManagersValueAndCountsDownInGameTime) {
  playLevel(4);  // 240: neither level 0's value nor the scene's own 180
  EXPECT_NEAR(timer().myTime, 240.0f, 0.05f);  // less the start frame's physics step
  const float started = timer().myTime;
  seconds(0.5f);
  EXPECT_NEAR(started - timer().myTime, 0.5f, 0.03f);
  // About 239.5 s are left: three whole minutes and 59.5 s, cut to 59.
  EXPECT_EQ(label(), "03 : 59");
}

TEST_F(TimerTest, PausedTimerKeepsItsLabel) {
  playLevel(1);
  seconds(1.0f);
  std::string shown = label();
  float left = timer().myTime;
  GameManager::Instance->ClickEvents(0);
  seconds(3.0f);
  EXPECT_EQ(label(), shown);
  EXPECT_FLOAT_EQ(timer().myTime, left);
}

TEST_F(TimerTest, TimeOutOpensGameOverStopsTimeAndRequestsOneInterstitial) {
  playLevel(1);
  timer().myTime = 0.01f;
  step();
  EXPECT_EQ(label(), "00 : 00");
  EXPECT_TRUE(active("gameOverDialogue"));
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_EQ(adRequests("interstitial"), 1);

  Time::setTimeScale(1.0f);  // resumed in the same scene: the steps repeat, the ad does not
  seconds(0.5f);
  EXPECT_EQ(label(), "00 : 00");
  EXPECT_EQ(adRequests("interstitial"), 1);
}
