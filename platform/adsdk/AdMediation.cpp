#include "platform/adsdk/AdMediation.h"

#include "platform/engine/Prefs.h"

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

void AdMediation::Reset() { slot().reset(); }

void AdMediation::record(const std::string& r) { requests_.push_back(r); }
void AdMediation::check() const {
  if (failing_) throw AdError("ad package failure");
}

void AdMediation::Initialize() {
  record("init");
  check();
  if (initialized_) return;
  initialized_ = true;
  advertisers_.clear();
  for (int n = 0; n < 8; ++n) advertisers_.push_back({n, std::make_shared<AdNetwork>(n)});
}

bool AdMediation::adsRemoved() const { return Prefs::GetInt(kRemoveAdsKey, 0) == 1; }

bool AdMediation::IsBannerAvailable() const {
  check();
  return initialized_ && !adsRemoved();
}

void AdMediation::ShowBanner(BannerPosition position, BannerType type) {
  record(std::string("banner ") + (position == BannerPosition::Top ? "top" : "bottom") + " " +
         (type == BannerType::Standard ? "standard" : "smart"));
  check();
  if (!adsRemoved()) bannerShown_ = true;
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

void AdMediation::ShowInterstitial(std::function<void()> closed) {
  record("interstitial");
  check();
  if (!initialized_ || adsRemoved()) return;
  for (auto& a : advertisers_)
    if (a.network->interstitialReady()) {
      present(std::move(closed));
      return;
    }
}

void AdMediation::present(std::function<void()> closed) {
  onScreen_ = true;
  onScreenClosed_ = std::move(closed);
}

void AdMediation::CloseInterstitial() {
  if (!onScreen_) return;
  onScreen_ = false;
  auto closed = std::move(onScreenClosed_);
  onScreenClosed_ = {};
  if (closed) closed();
}

bool AdMediation::IsRewardedVideoAvailable() const {
  check();
  return initialized_;
}

void AdMediation::ShowRewardedVideo(std::function<void(bool)> completed) {
  record("rewarded");
  check();
  if (completed) completed(true);
}

void AdMediation::RemoveAds(bool remove) {
  record("remove ads");
  check();
  Prefs::SetInt(kRemoveAdsKey, remove ? 1 : 0);
  if (remove) bannerShown_ = false;
}

void AdNetwork::ShowInterstitial(std::function<void()> closed) {
  auto& m = AdMediation::Instance();
  m.record("interstitial network=" + std::to_string(advertiser_));
  m.check();
  if (ready_) m.present(std::move(closed));
}

}  // namespace sh
