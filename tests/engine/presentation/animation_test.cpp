/*
 * Steps the engine's clock and checks what clip playback and animator parameters report along the
 * way. The clip tests share one model whose clips start out stopped: they start playback by name,
 * advance time with seconds() or frames(), then read IsPlaying or the clip's state. The animator
 * test needs no clock. It declares its parameters first, sets them, and compares the stored values
 * with the change notifications and the log.
 */
#include "engine/EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/animation/Animator.h"

using namespace sh;

namespace {

class AnimationTest : public EngineTest {
 protected:
  // The NPC set-up: movement clips looping on layer -1, "shoot" once on layer 0, all stopped.
  Animation& npcModel() {
    auto& a = GameObject::Create("model").AddComponent<Animation>();
    a.wrapMode = WrapMode::Loop;
    // The movement clips share a layer so that cross-fading to one fades out another. "shoot" is
    // kept off that layer, which is why starting it leaves "run" playing.
    for (const char* n : {"idle", "walk", "run"}) a.AddClip(n, 1.0f).layer = -1;
    a.AddClip("shoot", 0.5f, WrapMode::Once);
    a.Stop();
    return a;
  }
};

TEST_F(AnimationTest, CrossFadeSwitchesTheClipOnceTheFadeIsOver) {
  Animation& a = npcModel();
  a.Play("idle");
  a.CrossFade("walk");
  EXPECT_TRUE(a.IsPlaying("walk"));
  EXPECT_TRUE(a.IsPlaying("idle")) << "the old clip fades out, it does not cut";
  seconds(0.2f);
  EXPECT_TRUE(a.IsPlaying("idle"));
  // No fade length is passed, so the two waits bracket the default: still fading at 0.2 s, over by
  // 0.2 + 0.15 = 0.35 s.
  seconds(0.15f);
  EXPECT_FALSE(a.IsPlaying("idle"));
  EXPECT_TRUE(a.IsPlaying("walk"));
  EXPECT_FLOAT_EQ(a.state("walk")->weight, 1.0f);
}

TEST_F(AnimationTest, OnceClipOnItsOwnLayerEndsAndLeavesTheLoopPlaying) {
  Animation& a = npcModel();
  a.Play("run");
  a.CrossFade("shoot");
  EXPECT_TRUE(a.IsPlaying("run")) << "another layer is not faded";
  // Outlasts the 0.5 s "shoot" clip, which plays once and so must have ended.
  seconds(0.6f);
  EXPECT_FALSE(a.IsPlaying("shoot"));
  EXPECT_TRUE(a.IsPlaying("run"));
  EXPECT_TRUE(a.isPlaying());
}

TEST_F(AnimationTest, ClipTimeFollowsScaledTimeAndSpeed) {
  Animation& a = npcModel();
  a.state("walk")->speed = 2.0f;
  a.Play("walk");
  frames(6, 0.05f);  // 0.3 s of game time at speed 2: 0.6 s into a 1 s loop
  EXPECT_NEAR(a.state("walk")->time, 0.6f, 1e-4f);
  // Adds 4 x 0.05 x 2 = 0.4 s, taking the clip from 0.6 s to its full 1 s length, which must read
  // as 0 again.
  frames(4, 0.05f);
  EXPECT_NEAR(a.state("walk")->time, 0.0f, 1e-4f) << "loops wrap";
  Time::setTimeScale(0);
  frames(10, 0.05f);
  EXPECT_NEAR(a.state("walk")->time, 0.0f, 1e-4f) << "a stopped clock stops the clip";
}

TEST_F(AnimationTest, UnknownClipNamesAreIgnored) {
  Animation& a = npcModel();
  a.Play("idle");
  EXPECT_FALSE(a.Play("dance"));
  a.CrossFade("dance");
  a.Stop("dance");
  EXPECT_FALSE(a.IsPlaying("dance"));
  EXPECT_EQ(a.state("dance"), nullptr);
  EXPECT_TRUE(a.IsPlaying("idle"));
  frames(3);
}

TEST_F(AnimationTest, DisabledOrDestroyedPlayersStopAdvancing) {
  Animation& a = npcModel();
  a.Play("walk");
  a.setEnabled(false);
  frames(5, 0.05f);
  EXPECT_FLOAT_EQ(a.state("walk")->time, 0.0f);
  // The reference must not be used once its object is destroyed, so the test only runs frames from
  // here on.
  Destroy(&a.gameObject());
  frames(2);  // the service must not touch the destroyed player
}

TEST_F(AnimationTest, AnimatorSetsDeclaredParametersAndIgnoresOthers) {
  auto& anim = GameObject::Create("panel").AddComponent<Animator>();
  anim.AddParameter("Walk", AnimatorParameterType::Bool);
  anim.AddParameter("mission", AnimatorParameterType::Int);
  anim.AddParameter("Blend", AnimatorParameterType::Float);
  anim.AddParameter("Hit", AnimatorParameterType::Trigger);
  std::vector<std::string> changed;
  anim.onParameterChanged.push_back([&](const std::string& n) { changed.push_back(n); });

  anim.SetBool("Walk", true);
  anim.SetBool("Walk", true);  // unchanged: no notification
  anim.SetInteger("mission", 2);
  anim.SetFloat("Blend", 0.5f);
  anim.SetTrigger("Hit");
  EXPECT_TRUE(anim.GetBool("Walk"));
  EXPECT_EQ(anim.GetInteger("mission"), 2);
  EXPECT_FLOAT_EQ(anim.GetFloat("Blend"), 0.5f);
  // Consuming reports the trigger and clears it, so the check that it is down has to come second.
  EXPECT_TRUE(anim.ConsumeTrigger("Hit"));
  EXPECT_FALSE(anim.IsTriggerSet("Hit"));
  EXPECT_EQ(changed, (std::vector<std::string>{"Walk", "mission", "Blend", "Hit"})) << "consuming is not a change";

  anim.SetBool("Run", true);       // undeclared
  anim.SetBool("mission", true);   // wrong kind
  anim.SetBool("Run", false);
  EXPECT_FALSE(anim.GetBool("Run"));
  EXPECT_EQ(anim.GetInteger("mission"), 2);
  // "Run" is set twice and read once above, yet only one line may appear.
  EXPECT_EQ(log().count("animator on panel has no bool parameter 'Run'"), 1) << "reported once per name";
}

}  // namespace
