/*
 * Advances the engine's clock by known amounts and checks what a component receives: fixed steps,
 * frame updates, delayed calls by name and coroutine stages. Clocked counts its callbacks and
 * writes each stage into one list, so a test can compare totals and order. The seconds() helper
 * runs on unscaled time, which is why three seconds at time scale zero still bring 180 updates.
 */
#include "engine/EngineFixture.h"
#include "platform/engine/Reflection.h"

using namespace sh;

namespace {

class Clocked : public Component {
 public:
  int fixed = 0, updates = 0, pings = 0;
  std::vector<std::string> steps;
  void FixedUpdate() override { ++fixed; }
  void Update() override { ++updates; }
  void Ping() { ++pings; }
  void Other() { steps.push_back("other"); }

  Routine waits() {
    steps.push_back("begin");
    co_await wait(1.0f);
    steps.push_back("after 1s");
    co_await next_frame();
    steps.push_back("next frame");
    co_await start(nested());
    steps.push_back("nested done");
  }
  Routine nested() {
    steps.push_back("nested");
    co_await wait(0.5f);
    steps.push_back("nested end");
  }
  Routine forever() {
    // Has no end of its own, so it runs until it is stopped; the wait is what hands control back
    // to the engine on each round.
    for (;;) {
      co_await wait(0.1f);
      steps.push_back("tick");
    }
  }
};
SH_REFLECT(Clocked) {
  cls.method("Ping", &Clocked::Ping);
  cls.method("Other", &Clocked::Other);
}

class TimeTest : public EngineTest {
 protected:
  Clocked& make() {
    auto& g = GameObject::Create("clock");
    return g.AddComponent<Clocked>();
  }
};

TEST_F(TimeTest, PhysicsStepsAreFixedAtTwoHundredthsOfGameTime) {
  Clocked& c = make();
  seconds(1.0f);
  EXPECT_EQ(c.fixed, 50);
  Time::setTimeScale(0.5f);
  // One real second at half scale is 0.5 s of game time, so 25 more steps: 50 + 25 = 75.
  seconds(1.0f);
  EXPECT_EQ(c.fixed, 75);
}

TEST_F(TimeTest, TimeScaleZeroFreezesStepsCallsAndWaitsButNotFrames) {
  Clocked& c = make();
  c.Invoke("Ping", 0.5f);
  c.StartCoroutine(c.waits());
  frames(1);
  Time::setTimeScale(0);
  int fixedBefore = c.fixed, updatesBefore = c.updates;
  float gameBefore = Time::time();
  seconds(3.0f);
  EXPECT_EQ(c.fixed, fixedBefore);
  EXPECT_EQ(c.updates, updatesBefore + 180);
  EXPECT_EQ(c.pings, 0);
  EXPECT_EQ(c.steps, (std::vector<std::string>{"begin"}));
  EXPECT_FLOAT_EQ(Time::time(), gameBefore);
  EXPECT_GT(Time::unscaledTime(), 3.0f);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  Time::setTimeScale(1);
  // Ping was due after 0.5 s of game time and one frame had passed before the freeze, so 0.6 s
  // more carries it past its moment.
  seconds(0.6f);
  EXPECT_EQ(c.pings, 1);
}

TEST_F(TimeTest, RoutinesWaitOnGameTimeFramesAndNestedRoutines) {
  Clocked& c = make();
  c.StartCoroutine(c.waits());
  EXPECT_EQ(c.steps, (std::vector<std::string>{"begin"}));  // runs to its first wait at once
  seconds(0.9f);
  EXPECT_EQ(c.steps.size(), 1u);
  seconds(0.2f);
  // Woken after 1 s, one frame later it starts the nested routine and waits for its end.
  EXPECT_EQ(c.steps, (std::vector<std::string>{"begin", "after 1s", "next frame", "nested"}));
  // The nested wait began just after 1 s and lasts 0.5 s; the clock now stands near 1.7 s, past
  // its end.
  seconds(0.6f);
  EXPECT_EQ(c.steps, (std::vector<std::string>{"begin", "after 1s", "next frame", "nested", "nested end", "nested done"}));
}

TEST_F(TimeTest, RoutinesStopByNameAllAtOnceAndOnDeactivation) {
  Clocked& c = make();
  c.StartCoroutine(c.forever(), "ticker");
  seconds(0.25f);
  size_t ticks = c.steps.size();
  EXPECT_EQ(ticks, 2u);
  // A name that matches nothing must leave the ticker running: by 0.4 s it has ticked again.
  c.StopCoroutine("other name");
  seconds(0.15f);
  EXPECT_GT(c.steps.size(), ticks);
  c.StopCoroutine("ticker");
  ticks = c.steps.size();
  seconds(0.5f);
  EXPECT_EQ(c.steps.size(), ticks);

  c.StartCoroutine(c.forever());
  c.StartCoroutine(c.forever());
  c.StopAllCoroutines();
  seconds(0.5f);
  EXPECT_EQ(c.steps.size(), ticks);

  c.StartCoroutine(c.forever());
  // Deactivation drops the routine for good; switching the object on again does not resume it.
  c.gameObject().SetActive(false);
  c.gameObject().SetActive(true);
  seconds(0.5f);
  EXPECT_EQ(c.steps.size(), ticks);
}

TEST_F(TimeTest, DelayedCallsByNameCancelAndReportInvoking) {
  Clocked& c = make();
  c.Invoke("Ping", 1.0f);
  c.Invoke("Other", 1.0f);
  EXPECT_TRUE(c.IsInvoking("Ping"));
  c.CancelInvoke("Other");
  EXPECT_FALSE(c.IsInvoking("Other"));
  seconds(1.1f);
  EXPECT_EQ(c.pings, 1);
  EXPECT_TRUE(c.steps.empty());
  EXPECT_FALSE(c.IsInvoking());
  c.Invoke("NoSuchMethod", 0.1f);
  EXPECT_EQ(log().count("Invoke: Clocked has no method NoSuchMethod"), 1);
}

TEST_F(TimeTest, DelayedCallsOfADestroyedComponentNeverRun) {
  Clocked& c = make();
  c.Invoke("Ping", 0.5f);
  // The component is gone after the wait, so c must not be read there; the Ref can still be asked.
  Ref<Clocked> ref = &c;
  Destroy(&c.gameObject());
  seconds(1.0f);
  EXPECT_FALSE(ref);
}

}  // namespace
