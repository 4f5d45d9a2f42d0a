/*
 * Tests small scene components that wait, react to the back key or switch panels, and the store
 * link builder. The component tests run in scenes or objects built on the spot, with the registry
 * cleared around them so that build indices start at 0. Most of them load the first scene, run one
 * more frame for its components to start, and then advance time or send input.
 */
#include "engine/EngineFixture.h"
#include "flow/ExitScreen.h"
#include "flow/Splash.h"
#include "flow/StoreSettings.h"
#include "flow/Title.h"
#include "flow/changepanel.h"
#include "platform/engine/Application.h"

using namespace sh;

namespace {

class SceneStepTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SceneManager::ClearRegistry();
  }
  void TearDown() override {
    SceneManager::ClearRegistry();
    EngineTest::TearDown();
  }
  static void loadFirst() {
    SceneManager::LoadScene(0);
    // The load completes at the end of this frame; components of the new scene start in the next
    // one, which the tests run themselves.
    frames(1);
  }
};

TEST_F(SceneStepTest, TitleRestartsTimeAndOpensTheNextSceneAfterThreeSeconds) {
  SceneManager::Register("TitleScene", [] { GameObject::Create("Title").AddComponent<Title>(); });
  SceneManager::Register("Opening", [] {});
  Time::setTimeScale(0.0f);
  loadFirst();
  frames(1);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  seconds(2.9f);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "TitleScene");
  // The two waits add up to 3.1 s, so the change of scene is bracketed between 2.9 and 3.1 s.
  seconds(0.2f);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Opening");
}

TEST_F(SceneStepTest, SplashShowsItsScreenLogsAndLoadsLevelSelection) {
  SceneManager::Register("Splash", [] {
    GameObject& screen = GameObject::Create("loadingScreen");
    // Hidden here so that finding it later proves Splash turned it on.
    screen.SetActive(false);
    GameObject::Create("Splash").AddComponent<Splash>().loadingScreen = &screen;
  });
  // Takes the index right after Splash, so a load by next index instead of by name would end up
  // here.
  SceneManager::Register("Elsewhere", [] {});
  SceneManager::Register("LevelSelection", [] {});
  loadFirst();
  frames(1);
  EXPECT_TRUE(GameObject::Find("loadingScreen"));
  EXPECT_EQ(log().count("Hello.........."), 1);
  seconds(3.1f);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "LevelSelection");
}

TEST_F(SceneStepTest, ExitScreenOpensOnTheBackKey) {
  SceneManager::Register("Exit", [] {
    // Created visible; the component's start is what has to hide it.
    GameObject& dialog = GameObject::Create("exitGameDialague");
    GameObject::Create("ExitScreen").AddComponent<ExitScreen>().exitGameDialague = &dialog;
  });
  loadFirst();
  frames(1);
  auto* exit = FindObjectOfType<ExitScreen>();
  EXPECT_FALSE(exit->exitGameDialague->activeSelf());
  Input::PressKey(key::Escape);
  frames(1);
  EXPECT_TRUE(exit->exitGameDialague->activeSelf());
  exit->ExitNo();
  EXPECT_FALSE(exit->exitGameDialague->activeSelf());
  EXPECT_FALSE(Application::quitRequested());
  exit->ExitYes();
  EXPECT_TRUE(Application::quitRequested());
}

TEST_F(SceneStepTest, ChangepanelWrapsAndIgnoresOtherTexts) {
  // The panel list is filled before construction ends, so it is complete when the component first
  // runs.
  Engine::get().beginConstruction();
  auto& switcher = GameObject::Create("switcher").AddComponent<changepanel>();
  switcher.scenepanel = {&GameObject::Create("scenepanel0"), &GameObject::Create("scenepanel1")};
  Engine::get().endConstruction();
  frames(1);
  EXPECT_TRUE(switcher.scenepanel[0]->activeSelf());
  EXPECT_FALSE(switcher.scenepanel[1]->activeSelf());

  const struct {
    const char* clicks[2];
    // From panel 0 of two, rght twice goes 0, 1, 0 and a single lft wraps to 1. The empty text, up
    // and rght with a trailing space match no direction and change nothing.
    int panel;
  } cases[] = {{{"rght", "rght"}, 0}, {{"lft", ""}, 1}, {{"up", "rght "}, 0}, {{"rght", "lft"}, 0}};
  for (const auto& c : cases) {
    switcher.vindex = 0;
    for (const char* click : c.clicks) switcher.SceneClick(click);
    // A click moves only vindex at once; the panels are checked after a frame has applied it.
    frames(1);
    EXPECT_EQ(switcher.vindex, c.panel) << c.clicks[0] << "," << c.clicks[1];
    EXPECT_EQ(switcher.scenepanel[c.panel]->activeSelf(), true);
    EXPECT_EQ(switcher.scenepanel[1 - c.panel]->activeSelf(), false);
  }
}

TEST(StoreLinks, IdsArePercentEncodedIntoTheQuery) {
  EXPECT_EQ(store::EncodeQueryValue("com.savanna_hunt-2~x"), "com.savanna_hunt-2~x");
  // Reserved characters become a percent sign and two uppercase hex digits, and a space becomes
  // %20, not a plus sign.
  EXPECT_EQ(store::EncodeQueryValue("A&B C=D?/#%+"), "A%26B%20C%3DD%3F%2F%23%25%2B");
  // One accented letter is two UTF-8 bytes, and each byte is encoded on its own.
  EXPECT_EQ(store::EncodeQueryValue("\xC3\xA9"), "%C3%A9");
  EXPECT_EQ(store::Link("/store/apps/details", "a b"), "https://play.google.com/store/apps/details?id=a%20b");
  EXPECT_EQ(store::DeveloperPageLink(), "https://play.google.com/store/apps/developer?id=Savanna%20Hunt%20Studio");
  EXPECT_EQ(store::DetailsPageLink(), "https://play.google.com/store/apps/details?id=com.savannahunt.game");
}

}  // namespace
