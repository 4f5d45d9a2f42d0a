/*
 * Drives the registered main-menu scene the way a player would: it loads the scene, clicks buttons
 * by object name, and checks panels, stored preferences, click sounds, ad requests and opened
 * links. Preferences such as Next and UnlockLevel are read while the menu starts, so a test sets
 * them before openMenu. The ui reference is refreshed by each openMenu, because loading the scene
 * again replaces its objects.
 */
#include "engine/EngineFixture.h"
#include "flow/LevelSelection.h"
#include "flow/StoreSettings.h"
#include "flow/UIManager.h"
#include "platform/adsdk/AdMediation.h"
#include "platform/engine/Application.h"
#include "platform/engine/audio/AudioService.h"
#include "platform/engine/ui/Controls.h"
#include "scenes/GameScenes.h"
#include "scenes/LevelButtons.h"

using namespace sh;

namespace {

// The game's own main-menu scene, loaded and started.
class MainMenuTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    AdMediation::Reset();
    RegisterGameScenes();
  }
  void TearDown() override {
    SceneManager::ClearRegistry();
    AdMediation::Reset();
    EngineTest::TearDown();
  }
  void openMenu() {
    SceneManager::LoadScene("MainMenu");
    frames(2);  // loaded at the end of the first, started in the second
    ui = FindObjectOfType<UIManager>();
    // A failed ASSERT in a helper leaves only the helper; the calling test carries on.
    ASSERT_TRUE(ui);
  }
  static void click(const std::string& name) {
    // Find skips hidden objects, so a button on a closed panel fails here instead of being clicked
    // unseen.
    GameObject* g = GameObject::Find(name);
    ASSERT_NE(g, nullptr) << name << " is not shown";
    ASSERT_TRUE(g->GetComponent<Button>()->Click()) << name << " is not clickable";
  }
  static bool interactable(const std::string& name) {
    GameObject* g = GameObject::Find(name);
    // A missing or hidden button counts as not interactable.
    return g && g->GetComponent<Button>()->interactable;
  }
  // Counts plays of the click clip by its name; tests that open the menu more than once compare
  // against an earlier count.
  int clicks() const { return audio::nullBackend()->count(ui->ClickSound->name); }
  static bool shown(const Ref<GameObject>& g) { return g->activeInHierarchy(); }
  Ref<UIManager> ui;
};

TEST_F(MainMenuTest, BuildOrderPutsTheTitleFirstAndTheGameAfterTheMenu) {
  EXPECT_EQ(SceneManager::nameAt(0), "Title");
  EXPECT_EQ(SceneManager::nameAt(1), "MainMenu");
  EXPECT_EQ(SceneManager::nameAt(2), "GamePlay");
  EXPECT_GE(SceneManager::indexOf("Splash"), 0);
  EXPECT_GE(SceneManager::indexOf("LevelSelection"), 0);
}

TEST_F(MainMenuTest, NextFlagOpensTheLevelSelectionOnce) {
  Prefs::SetInt("Next", 1);
  openMenu();
  EXPECT_TRUE(shown(ui->levelSelection));
  EXPECT_FALSE(shown(ui->mainMenu));
  EXPECT_EQ(clicks(), 1);
  // The flag is consumed by storing 0, not by deleting the key, so the second opening lands on the
  // main menu.
  EXPECT_TRUE(Prefs::HasKey("Next"));
  EXPECT_EQ(Prefs::GetInt("Next"), 0);

  int before = clicks();
  openMenu();
  EXPECT_TRUE(shown(ui->mainMenu));
  EXPECT_FALSE(shown(ui->levelSelection));
  EXPECT_EQ(clicks(), before);
}

TEST_F(MainMenuTest, BackKeyAsksBeforeQuitting) {
  openMenu();
  EXPECT_FALSE(shown(ui->exitGameDialague));
  Input::PressKey(key::Escape);
  frames(1);
  EXPECT_TRUE(shown(ui->exitGameDialague));
  click("ExitNo");
  EXPECT_FALSE(shown(ui->exitGameDialague));
  EXPECT_FALSE(Application::quitRequested());

  click("ExitGame");  // the menu's own exit button opens the same dialog
  EXPECT_TRUE(shown(ui->exitGameDialague));
  click("ExitYes");
  EXPECT_TRUE(Application::quitRequested());
}

TEST_F(MainMenuTest, RewardedVideoOnlyClicks) {
  openMenu();
  // The menu may have made ad requests of its own while opening, so only a change from this number
  // matters.
  size_t requests = AdMediation::Instance().requests().size();
  click("RewardedVideo");
  EXPECT_EQ(clicks(), 1);
  EXPECT_EQ(AdMediation::Instance().requests().size(), requests);
  EXPECT_TRUE(shown(ui->mainMenu));
  EXPECT_FALSE(shown(ui->levelSelection));
}

TEST_F(MainMenuTest, PanelsFollowTheMenuButtons) {
  openMenu();
  Ref<GameObject> vehicles = GameObject::Find("vehicleSelection");
  EXPECT_FALSE(vehicles);  // hidden
  click("VehicleBtn");
  // The first lookup found nothing because the panel was hidden. Once it is held in this
  // reference, its state can be read even after it is hidden again.
  vehicles = GameObject::Find("vehicleSelection");
  ASSERT_TRUE(vehicles);
  EXPECT_FALSE(shown(ui->mainMenu));
  click("NextBtn");
  EXPECT_FALSE(shown(vehicles));
  EXPECT_TRUE(shown(ui->levelSelection));
  click("LevelBack");
  EXPECT_TRUE(shown(vehicles));
  EXPECT_FALSE(shown(ui->levelSelection));
  click("VehicleBack");
  EXPECT_FALSE(shown(vehicles));
  EXPECT_TRUE(shown(ui->mainMenu));
  click("PlayBtn");
  EXPECT_TRUE(shown(ui->levelSelection));
  click("BackToMain");
  EXPECT_TRUE(shown(ui->mainMenu));
}

TEST_F(MainMenuTest, StoreButtonsOpenTheStorePagesThroughTheLinkService) {
  std::vector<std::string> opened;
  // The opener captures a local vector by reference, so it has to be removed before the test ends.
  Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
  openMenu();
  click("MoreBtn");
  click("RateUs");
  Application::SetUrlOpener({});
  EXPECT_EQ(opened, (std::vector<std::string>{store::DeveloperPageLink(), store::DetailsPageLink()}));
  EXPECT_EQ(clicks(), 2);
}

struct UnlockCase {
  bool stored;
  int unlockLevel;
  int clickable;  // buttons 0..clickable-1
};

TEST_F(MainMenuTest, LevelButtonsAreClickableUpToTheUnlockedLevel) {
  // Unlock level n opens buttons 0 to n: 3 gives four buttons, -2 gives none, and an absent key
  // reads as 0 and gives one. With 14 the whole menu is open.
  const UnlockCase cases[] = {{false, 0, 1}, {true, 3, 4}, {true, 14, MenuLevelCount()}, {true, -2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("UnlockLevel " + std::to_string(c.unlockLevel));
    // Wiping the store keeps the previous case's UnlockLevel from standing in for the absent key.
    Prefs::DeleteAll();
    if (c.stored) Prefs::SetInt("UnlockLevel", c.unlockLevel);
    Prefs::SetInt("Next", 1);
    // Clearing the log makes the count of 1 below apply to this case alone.
    log_->clear();
    openMenu();
    EXPECT_EQ(log().count("unlocklevel :" + std::to_string(c.unlockLevel)), 1);
    for (int i = 0; i < MenuLevelCount(); ++i)
      EXPECT_EQ(interactable("levels" + std::to_string(i)), i < c.clickable) << "levels" << i;
  }
}

struct LevelClickCase {
  int number;
  bool click;
  int level;  // "Level" afterwards (it starts at 7)
};

TEST_F(MainMenuTest, LevelClicksStoreTheLevelAndOpenTheLoadingPanelShortlyAfter) {
  // 5, 0 and 10 click and store their number, 11 stores without a click, and 12 and -1 leave the
  // preset 7 alone. The loading panel opens in all six cases.
  const LevelClickCase cases[] = {{5, true, 5}, {0, true, 0}, {10, true, 10}, {11, false, 11}, {12, false, 7}, {-1, false, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE("ClickEvents " + std::to_string(c.number));
    Prefs::SetInt("Level", 7);
    Prefs::SetInt("Next", 1);
    openMenu();
    auto* ls = FindObjectOfType<LevelSelection>();
    int before = clicks();
    ls->ClickEvents(c.number);
    EXPECT_EQ(clicks() - before, c.click ? 1 : 0);
    EXPECT_EQ(Prefs::GetInt("Level"), c.level);
    // The delay must end after the fourth frame and no later than the eighth.
    frames(4);
    EXPECT_FALSE(shown(ls->loding));
    frames(4);
    EXPECT_TRUE(shown(ls->loding));
  }
}

TEST_F(MainMenuTest, TheLevelPanelKeepsTimeRunning) {
  Time::setTimeScale(0.0f);  // a gameplay dialog's button 4 leaves time stopped
  Prefs::SetInt("Next", 1);
  openMenu();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // The delayed loading panel must also arrive when the menu was entered with time stopped.
  click("levels0");
  frames(8);
  EXPECT_TRUE(GameObject::Find("loding"));
}

}  // namespace
