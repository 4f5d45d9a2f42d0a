/*
 * Runs the ad manager against a fresh ad package in each test, from its creation on first request
 * to failures inside the package. The tests read the package's list of requests, its on-screen
 * state and the log, which together tell apart an advert never asked for, one asked for but not
 * shown, and one that failed. Whether the package fails before or after the manager is created
 * matters, since creation is when it is initialised.
 */
#include "ads/AdsManager.h"

#include <stdexcept>

#include "flow/FlowFixture.h"

using namespace sh;

class AdsManagerTest : public FlowTest {
 protected:
  static AdMediation& package() { return AdMediation::Instance(); }
};

TEST_F(AdsManagerTest, FirstRequestCreatesTheManagerWhichPutsUpTheTopBannerNextFrame) {
  AdsManager& ads = AdsManager::Instance();
  EXPECT_EQ(&AdsManager::Instance(), &ads);
  ASSERT_TRUE(AdsManager::go);
  EXPECT_EQ(AdsManager::go->name(), "MobieAdsScripts");
  EXPECT_TRUE(AdsManager::go->persistent());
  EXPECT_TRUE(package().initialized());
  EXPECT_EQ(adRequests("init"), 1);
  // Creation initialises the package at once, but the banner waits for the first frame.
  EXPECT_EQ(adRequests("banner top standard"), 0);
  frames(1);
  EXPECT_EQ(adRequests("banner top standard"), 1);
  EXPECT_TRUE(package().bannerShown());

  playLevel(1);  // survives scene loads, initialised once
  EXPECT_EQ(AdsManager::instance.get(), &ads);
  EXPECT_EQ(adRequests("init"), 1);
}

TEST_F(AdsManagerTest, InterstitialFormsAndTheirClosedLog) {
  AdsManager& ads = AdsManager::Instance();
  ads.ShowInterstitial(4);
  EXPECT_EQ(adRequests("interstitial network=4"), 1);
  package().CloseInterstitial();
  EXPECT_EQ(log().count("Interstitial has been closed."), 1);

  // An explicit nullopt picks a different form from the call without arguments below: this one
  // logs the closing, that one does not.
  ads.ShowInterstitial(std::nullopt);  // through the package, with the closed callback
  package().CloseInterstitial();
  EXPECT_EQ(log().count("Interstitial has been closed."), 2);

  ads.ShowInterstitial();  // no callback
  EXPECT_TRUE(package().interstitialOnScreen());
  package().CloseInterstitial();
  EXPECT_EQ(log().count("Interstitial has been closed."), 2);

  // A network the package has not configured: nothing asked, nothing logged.
  size_t before = package().requests().size();
  ads.ShowInterstitial(9);
  ads.ShowInterstitial(-1);
  EXPECT_EQ(package().requests().size(), before);
  EXPECT_FALSE(ads.GetAdvertiser(9));
  ASSERT_TRUE(ads.GetAdvertiser(4));
  EXPECT_EQ(ads.GetAdvertiser(4)->advertiser, 4);
}

TEST_F(AdsManagerTest, AnUnreadyNetworkShowsNothing) {
  AdsManager& ads = AdsManager::Instance();
  ads.GetAdvertiser(4)->network->setInterstitialReady(false);
  ads.ShowInterstitial(4);
  // The request is recorded even though the network is not ready, so the count alone does not
  // prove that anything was shown.
  EXPECT_EQ(adRequests("interstitial network=4"), 1);
  EXPECT_FALSE(package().interstitialOnScreen());
}

TEST_F(AdsManagerTest, RemovedAdsStopBannersAndPackageInterstitialsButNotNetworkOrRewarded) {
  AdsManager& ads = AdsManager::Instance();
  frames(1);
  ads.RemoveAds();
  EXPECT_EQ(Prefs::GetInt("RemoveAds"), 1);
  EXPECT_FALSE(package().bannerShown());

  ads.ShowBanner();
  EXPECT_EQ(adRequests("banner top standard"), 1);  // only the one at start
  ads.ShowInterstitial(std::nullopt);
  ads.ShowInterstitial();
  // adRequests compares whole strings, so "interstitial network=4" would not count here. The
  // nullopt form stops before asking; the plain form asks and the package shows nothing.
  EXPECT_EQ(adRequests("interstitial"), 1);  // asked by the no-argument form only
  EXPECT_FALSE(package().interstitialOnScreen());

  ads.ShowInterstitial(4);
  EXPECT_TRUE(package().interstitialOnScreen());
  package().CloseInterstitial();

  int calls = 0;
  // Adds one only when completed is true, so the total also proves that the reward was granted
  // with adverts removed.
  ads.ShowRewardedVideo([&](bool completed) { calls += completed; });
  EXPECT_EQ(calls, 1);
}

TEST_F(AdsManagerTest, PackageFailuresAreLoggedAndTheGameGoesOn) {
  AdsManager& ads = AdsManager::Instance();
  // Lets the banner at start go up while the package still works; otherwise its failure would join
  // the eight counted below.
  frames(1);
  package().setFailing(true);
  int calls = 0;
  ads.ShowBanner();
  ads.ShowSmartBanner();
  ads.HideBanner();
  ads.ShowInterstitial(4);
  ads.ShowInterstitial(std::nullopt);
  ads.ShowInterstitial();
  ads.ShowRewardedVideo([&](bool) { ++calls; });
  ads.RemoveAds();
  // One message for each of the eight calls from ShowBanner to RemoveAds: a failure is caught per
  // call and does not stop the next.
  EXPECT_EQ(log().count("ad package failure"), 8);
  EXPECT_EQ(calls, 0);
  package().setFailing(false);
  ads.ShowInterstitial(4);
  EXPECT_TRUE(package().interstitialOnScreen());
}

TEST_F(AdsManagerTest, FailedInitialisationDropsTheCreatingRequestAndServesLaterOnes) {
  package().setFailing(true);
  AdsManager::Instance().ShowInterstitial(4);
  // A single failure, from the initialisation: the interstitial asked for in the same statement
  // never reached the failing package.
  EXPECT_EQ(log().count("ad package failure"), 1);
  EXPECT_TRUE(AdsManager::instance);
  package().setFailing(false);
  EXPECT_EQ(adRequests("interstitial network=4"), 0);

  // The package never initialised: no banner, no rewarded video, and its callback never runs.
  frames(1);
  EXPECT_FALSE(package().bannerShown());
  int calls = 0;
  AdsManager::Instance().ShowRewardedVideo([&](bool) { ++calls; });
  EXPECT_EQ(calls, 0);
  AdsManager::Instance().ShowInterstitial(4);
  EXPECT_EQ(adRequests("interstitial network=4"), 0);  // no network is configured yet
}

TEST_F(AdsManagerTest, RewardedCallbackFailureIsLogged) {
  AdsManager& ads = AdsManager::Instance();
  // The exception must not escape ShowRewardedVideo, or the test would end here instead of
  // reaching the log check.
  ads.ShowRewardedVideo([](bool) { throw std::runtime_error("reward failed"); });
  EXPECT_EQ(log().count("reward failed"), 1);
  // The callback stays remembered for a later completion.
  ads.OnRewardedVideoComplete(false);
  // The second message shows that the kept callback ran again, and that it runs for an uncompleted
  // video too.
  EXPECT_EQ(log().count("reward failed"), 2);
}
