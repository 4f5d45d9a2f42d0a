/*
 * Exercises the ads package through its single shared instance: what may be shown, what happens to
 * the callbacks, and what gets recorded. The stored RemoveAds value decides whether banners and
 * interstitials are offered, and each network also has its own ready flag. Callbacks set local
 * variables, so a test can tell a request that was shown from one that was dropped. The instance
 * outlives a test, so the fixture resets it and initialises it again each time.
 */
#include "kit/KitFixture.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Scene.h"

using namespace sh;

class AdsTest : public KitTest {
 protected:
  // Initialising comes after the base reset, and it is itself recorded, which is why the list of
  // requests begins with "init".
  void SetUp() override {
    KitTest::SetUp();
    ads().Initialize();
  }
  static AdMediation& ads() { return AdMediation::Instance(); }
};

TEST_F(AdsTest, MissingKeyMeansAdsMayBeShown) {
  EXPECT_FALSE(Prefs::HasKey("RemoveAds"));
  EXPECT_TRUE(ads().IsBannerAvailable());
  EXPECT_TRUE(ads().IsInterstitialAvailable());
  ads().ShowBanner(BannerPosition::Top, BannerType::Standard);
  EXPECT_TRUE(ads().bannerShown());
}

TEST_F(AdsTest, RemovedAdsStopBannersAndInterstitialsButNotRewardedVideos) {
  ads().ShowBanner(BannerPosition::Top, BannerType::Standard);
  ads().RemoveAds(true);
  EXPECT_EQ(Prefs::TypeOf("RemoveAds"), "int");
  EXPECT_EQ(Prefs::GetInt("RemoveAds"), 1);
  EXPECT_FALSE(ads().bannerShown()) << "removing ads hides the banner";
  EXPECT_FALSE(ads().IsBannerAvailable());
  EXPECT_FALSE(ads().IsInterstitialAvailable());
  ads().ShowBanner(BannerPosition::Bottom, BannerType::Smart);
  EXPECT_FALSE(ads().bannerShown());
  bool closed = false;
  ads().ShowInterstitial([&] { closed = true; });
  EXPECT_FALSE(ads().interstitialOnScreen());

  EXPECT_TRUE(ads().IsRewardedVideoAvailable());
  bool completed = false;
  // The callback has already run when the call returns, so the result can be checked at once.
  ads().ShowRewardedVideo([&](bool c) { completed = c; });
  EXPECT_TRUE(completed);

  // A network's own interface is not the package's choice: it still shows.
  ads().GetAllAdvertisers()[4].network->ShowInterstitial([&] { closed = true; });
  EXPECT_TRUE(ads().interstitialOnScreen());
  ads().CloseInterstitial();
  EXPECT_TRUE(closed);

  ads().RemoveAds(false);
  // The default of -1 tells a stored 0 from a missing key: allowing ads again writes 0 and does
  // not delete the key.
  EXPECT_EQ(Prefs::GetInt("RemoveAds", -1), 0);
  EXPECT_TRUE(ads().IsBannerAvailable());
}

TEST_F(AdsTest, AdvertisersZeroToSevenShowOnlyWhenReady) {
  const auto& list = ads().GetAllAdvertisers();
  ASSERT_EQ(list.size(), 8u);
  // The position in the list equals the advertiser number, and the other uses of index 4 depend on
  // that.
  for (int n = 0; n < 8; ++n) EXPECT_EQ(list[n].advertiser, n);
  EXPECT_FALSE(ads().SetInterstitialReady(8, true));
  EXPECT_FALSE(ads().SetInterstitialReady(-1, true));
  ASSERT_TRUE(ads().SetInterstitialReady(4, false));
  int closes = 0;
  list[4].network->ShowInterstitial([&] { ++closes; });
  EXPECT_FALSE(ads().interstitialOnScreen());
  // The request is counted although nothing was shown, so the count measures attempts and not
  // displays.
  EXPECT_EQ(ads().requestCount("interstitial network=4"), 1);

  for (int n = 0; n < 8; ++n) ads().SetInterstitialReady(n, false);
  EXPECT_FALSE(ads().IsInterstitialAvailable());
  ads().ShowInterstitial([&] { ++closes; });
  EXPECT_FALSE(ads().interstitialOnScreen());
  // A request that never reaches the screen drops its close callback.
  EXPECT_EQ(closes, 0);
}

TEST_F(AdsTest, InterstitialIsAnOverlayThatSurvivesSceneLoadsUntilClosed) {
  SceneManager::Register("Empty", [] {});
  int closes = 0;
  ads().ShowInterstitial([&] { ++closes; });
  ASSERT_TRUE(ads().interstitialOnScreen());
  // Adding 100 makes a wrong call visible: the final count of 1 shows that this callback neither
  // replaced the first one nor ran beside it.
  ads().ShowInterstitial([&] { closes += 100; });  // one at a time
  SceneManager::LoadScene("Empty");
  frames(2);
  GameObject* overlay = GameObject::Find("AdOverlay");
  ASSERT_NE(overlay, nullptr);
  overlay->GetComponent<AdOverlay>()->Close();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(ads().interstitialOnScreen());
  // The overlay stops counting as on screen at once, but its object is looked up only after
  // another frame.
  frames(1);
  EXPECT_EQ(GameObject::Find("AdOverlay"), nullptr);
  ads().CloseInterstitial();  // nothing on screen: nothing happens
  EXPECT_EQ(closes, 1);
}

TEST_F(AdsTest, RequestsAreRecordedInOrderAndFailuresRaise) {
  ads().ShowBanner(BannerPosition::Top, BannerType::Standard);
  ads().ShowBanner(BannerPosition::Bottom, BannerType::Smart);
  ads().HideBanner();
  ads().ShowInterstitial();
  ads().ShowRewardedVideo({});
  ads().RemoveAds(true);
  std::vector<std::string> want = {"init", "banner top standard", "banner bottom smart", "hide banner",
                                   "interstitial", "rewarded", "remove ads"};
  EXPECT_EQ(ads().requests(), want);
  // From here even a plain availability query throws, so callers must expect errors from queries
  // as well as from show requests.
  ads().setFailing(true);
  EXPECT_THROW(ads().IsBannerAvailable(), AdError);
  EXPECT_THROW(ads().ShowInterstitial(), AdError);
}
