#include "platform/adsdk/AdMediation.h"

#include <algorithm>

#include "platform/engine/Prefs.h"
#include "platform/engine/Reflection.h"

namespace sh {
namespace {
std::unique_ptr<AdMediation>& slot() {
  static std::unique_ptr<AdMediation> s;
  return s;
}
}  // namespace

AdMediation& AdMediation::Instance() {
  if (!slot()) slot() = std::make_unique<AdMediation>();
  return *slot();
}

void AdMediation::Reset() {
  if (slot() && slot()->overlay_) Destroy(slot()->overlay_.get());
  slot().reset();
}

void AdMediation::record(const std::string& r) { requests_.push_back(r); }

int AdMediation::requestCount(const std::string& r) const {
  return static_cast<int>(std::count(requests_.begin(), requests_.end(), r));
}

void AdMediation::check() const {
  if (failing_) throw AdError("ad package failure");
}

// Sets up the configured networks once; later calls only record the request.
void AdMediation::Initialize() {
  record("init");
  check();
  if (initialized_) return;
  initialized_ = true;
  advertisers_.clear();
  for (int n = 0; n < kAdvertiserCount; ++n) {
    auto network = std::make_shared<AdNetwork>(n);
    network->setInterstitialReady(configuredReady_[n]);
    advertisers_.push_back({n, network});
  }
}

bool AdMediation::SetInterstitialReady(int advertiser, bool ready) {
  if (advertiser < 0 || advertiser >= kAdvertiserCount) return false;
  configuredReady_[advertiser] = ready;
  for (auto& a : advertisers_)
    if (a.advertiser == advertiser) a.network->setInterstitialReady(ready);
  return true;
}

// A missing key, or any value but 1, means ads may be shown.
bool AdMediation::adsRemoved() const { return Prefs::GetInt(kRemoveAdsKey, 0) == 1; }

bool AdMediation::IsBannerAvailable() const {
  check();
  return initialized_ && !adsRemoved();
}

void AdMediation::ShowBanner(BannerPosition position, BannerType type) {
  record(std::string("banner ") + (position == BannerPosition::Top ? "top" : "bottom") + " " +
         (type == BannerType::Standard ? "standard" : "smart"));
  check();
  if (!initialized_ || adsRemoved()) return;
  bannerShown_ = true;
  bannerPosition_ = position;
  bannerType_ = type;
}

void AdMediation::HideBanner() {
  record("hide banner");
  check();
  bannerShown_ = false;
}

bool AdMediation::IsInterstitialAvailable() const {
  check();
  if (!initialized_ || adsRemoved()) return false;
  for (auto& a : advertisers_)
    if (a.network->interstitialReady()) return true;
  return false;
}

// The package's own choice of network: the first in the list with an interstitial ready.
void AdMediation::ShowInterstitial(std::function<void()> closed) {
  record("interstitial");
  check();
  if (!initialized_ || adsRemoved()) return;
  for (auto& a : advertisers_)
    if (a.network->interstitialReady()) {
      present(std::move(closed), -1);
      return;
    }
}

// One interstitial at a time: a request while one is on screen shows nothing more.
void AdMediation::present(std::function<void()> closed, int advertiser) {
  if (interstitialOnScreen()) return;
  onScreen_ = true;
  onScreenClosed_ = std::move(closed);
  GameObject& g = GameObject::Create("AdOverlay");
  DontDestroyOnLoad(g);
  g.AddComponent<AdOverlay>().advertiser = advertiser;
  overlay_ = &g;
}

void AdMediation::CloseInterstitial() {
  if (!onScreen_) return;
  onScreen_ = false;
  if (overlay_) Destroy(overlay_.get());
  overlay_ = nullptr;
  auto closed = std::move(onScreenClosed_);
  onScreenClosed_ = {};
  if (closed) closed();
}

// Rewarded videos are not affected by removing ads.
bool AdMediation::IsRewardedVideoAvailable() const {
  check();
  return initialized_ && rewardedReady_;
}

// The simulated video plays through at once and reports itself completed.
void AdMediation::ShowRewardedVideo(std::function<void(bool)> completed) {
  record("rewarded");
  check();
  if (!initialized_ || !rewardedReady_) return;
  if (completed) completed(true);
}

void AdMediation::RemoveAds(bool remove) {
  record("remove ads");
  check();
  Prefs::SetInt(kRemoveAdsKey, remove ? 1 : 0);
  if (remove) bannerShown_ = false;
}

// A network's own interface skips the package's removed-ads check and its choice of network.
void AdNetwork::ShowInterstitial(std::function<void()> closed) {
  auto& m = AdMediation::Instance();
  m.record("interstitial network=" + std::to_string(advertiser_));
  m.check();
  if (ready_) m.present(std::move(closed), advertiser_);
}

void AdOverlay::Close() { AdMediation::Instance().CloseInterstitial(); }

SH_REFLECT(AdOverlay) {
  cls.field("advertiser", &AdOverlay::advertiser);
  cls.method("Close", &AdOverlay::Close);
}

}  // namespace sh
