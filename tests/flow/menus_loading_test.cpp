/*
 * Tests a loading bar that fills frame by frame, then requests an interstitial and opens the scene
 * at build index 1. The fixture registers Loading first and After second, so After is the bar's
 * target. Registry and ad requests are reset around each test, since both outlive a single test.
 */
#include "engine/EngineFixture.h"
#include "flow/loading2.h"
#include "platform/adsdk/AdMediation.h"
#include "platform/engine/ui/Controls.h"

using namespace sh;

namespace {

// A loading scene with a bar, followed by the scene the bar opens.
class LoadingBarTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    AdMediation::Reset();
    SceneManager::ClearRegistry();
    SceneManager::Register("Loading", buildLoading);
    SceneManager::Register("After", [] {});
  }
  void TearDown() override {
    SceneManager::ClearRegistry();
    AdMediation::Reset();
    EngineTest::TearDown();
  }
  static void buildLoading() {
    Slider& slider = GameObject::Create("loading").AddComponent<Slider>();
    slider.setValue(0.5f);  // left half full in the scene: the start empties it
    GameObject::Create("loding").AddComponent<loading2>().loading = &slider;
  }
  static int interstitials() {
    int n = 0;
    // Each comparison adds 0 or 1, so only requests equal to this whole text count.
    for (const auto& r : AdMediation::Instance().requests()) n += r == "interstitial network=4";
    return n;
  }
};

TEST_F(LoadingBarTest, FillsFromAStoppedClockAndLeavesInItsHundredthFrame) {
  Time::setTimeScale(0.0f);  // as a gameplay dialog may leave it
  SceneManager::LoadScene("Loading");
  frames(1);
  // The slider exists only once the load at the end of the first frame is done, and it must not be
  // read after the bar has left the scene.
  Slider* slider = FindObjectOfType<Slider>();
  frames(99);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_LT(slider->value(), 0.99f);
  EXPECT_EQ(interstitials(), 0);
  frames(1);  // the 100th frame of the bar
  EXPECT_EQ(SceneManager::GetActiveScene().name, "After");
  EXPECT_EQ(interstitials(), 1);
}

TEST_F(LoadingBarTest, ABarThatCannotFillNeverLeaves) {
  SceneManager::LoadScene("Loading");
  frames(1);
  // A value capped at 0.5 never reaches the full mark, even in twice the usual number of frames.
  FindObjectOfType<Slider>()->setMaxValue(0.5f);
  frames(200);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Loading");
  EXPECT_EQ(interstitials(), 0);
}

TEST_F(LoadingBarTest, WithNoSceneAfterItTheBarAsksOnce) {
  SceneManager::ClearRegistry();
  // With Loading alone registered, build index 1 is empty and the load fails; the bar must not
  // retry in the frames that remain.
  SceneManager::Register("Loading", buildLoading);
  SceneManager::LoadScene("Loading");
  frames(150);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Loading");
  EXPECT_EQ(interstitials(), 1);
  EXPECT_EQ(log().count("Scene with build index 1 is not in the build order"), 1);
}

}  // namespace
