#pragma once
// The ads mediation package: drives several ad networks (banners, interstitials, rewarded videos,
// removal of ads). Networks are simulated locally: nothing goes over the network; readiness is a
// setting of each network, and an interstitial on screen waits for the player to close it.
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace sh {

enum class BannerPosition { Top, Bottom };
enum class BannerType { Standard, Smart };

// Raised by the package when something goes wrong inside it.
class AdError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One ad network's own interface.
class AdNetwork {
 public:
  explicit AdNetwork(int advertiser) : advertiser_(advertiser) {}
  int advertiser() const { return advertiser_; }
  bool interstitialReady() const { return ready_; }
  void setInterstitialReady(bool ready) { ready_ = ready; }
  // Shows an interstitial only when one is ready; `closed` runs when the player closes it.
  void ShowInterstitial(std::function<void()> closed);

 private:
  int advertiser_;
  bool ready_ = true;
};

struct Advertiser {
  int advertiser;  // the advertiser number, 0-7
  std::shared_ptr<AdNetwork> network;
};

// The interstitial on screen: an overlay object that survives scene loads until the player closes
// it (the desktop front end draws it and calls Close).
class AdOverlay : public Component {
 public:
  int advertiser = -1;  // the network that shows it; -1 when the package chose
  void Close();
};

class AdMediation {
 public:
  static constexpr const char* kRemoveAdsKey = "RemoveAds";
  static constexpr int kAdvertiserCount = 8;  // advertiser numbers 0-7

  static AdMediation& Instance();
  // Forgets everything (tests, a fresh run).
  static void Reset();

  void Initialize();
  bool initialized() const { return initialized_; }
  bool IsBannerAvailable() const;
  void ShowBanner(BannerPosition position, BannerType type);
  void HideBanner();
  bool IsInterstitialAvailable() const;
  void ShowInterstitial(std::function<void()> closed = {});
  bool IsRewardedVideoAvailable() const;
  void ShowRewardedVideo(std::function<void(bool completed)> completed);
  // Stores 1 (or 0) under "RemoveAds"; removing also hides the banner.
  void RemoveAds(bool remove);
  const std::vector<Advertiser>& GetAllAdvertisers() const { return advertisers_; }

  // Simulation and inspection.
  const std::vector<std::string>& requests() const { return requests_; }
  int requestCount(const std::string& request) const;
  void ClearRequests() { requests_.clear(); }
  bool interstitialOnScreen() const { return static_cast<bool>(onScreenClosed_) || onScreen_; }
  bool bannerShown() const { return bannerShown_; }
  BannerPosition bannerPosition() const { return bannerPosition_; }
  BannerType bannerType() const { return bannerType_; }
  bool adsRemoved() const;
  void CloseInterstitial();  // the player closes the ad: its closed callback runs
  void setFailing(bool failing) { failing_ = failing; }  // every operation raises AdError
  // Whether network N has an interstitial ready (kept for networks set up later); false for a
  // number outside 0-7.
  bool SetInterstitialReady(int advertiser, bool ready);
  void setRewardedReady(bool ready) { rewardedReady_ = ready; }

 private:
  void record(const std::string& request);
  void check() const;
  friend class AdNetwork;
  void present(std::function<void()> closed, int advertiser);

  bool initialized_ = false;
  bool bannerShown_ = false;
  BannerPosition bannerPosition_ = BannerPosition::Top;
  BannerType bannerType_ = BannerType::Standard;
  bool onScreen_ = false;
  bool failing_ = false;
  bool rewardedReady_ = true;
  std::array<bool, kAdvertiserCount> configuredReady_{true, true, true, true, true, true, true, true};
  std::function<void()> onScreenClosed_;
  Ref<GameObject> overlay_;
  std::vector<Advertiser> advertisers_;
  std::vector<std::string> requests_;
};

}  // namespace sh
