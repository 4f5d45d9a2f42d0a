/*
 * Puts each advertising request through the same two steps: a check that may swallow it, then a
 * call to the mediation package whose exceptions are logged. The first use of the manager builds a
 * persistent object and initialises the package; if that throws, a flag makes the manager drop the
 * next request, or is cleared when the component starts. Starting also asks for the top banner.
 * Callbacks given to the package hold a handle to the manager, not a bare pointer.
 */
#include "ads/AdsManager.h"

#include <exception>

#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"

namespace sh {

Ref<GameObject> AdsManager::go;
Ref<AdsManager> AdsManager::instance;

AdsManager& AdsManager::Instance() {
  if (instance) return *instance;
  GameObject& object = GameObject::Create("MobieAdsScripts");
  DontDestroyOnLoad(object);
  AdsManager& manager = object.AddComponent<AdsManager>();
  // Set before the package is initialised, so a failure there still leaves a manager that later
  // calls find, and initialisation is not repeated for it.
  instance = &manager;
  go = &object;
  try {
    AdMediation::Instance().Initialize();
  } catch (const std::exception& e) {
    Log::Write(e.what());
    manager.dropCreatingRequest_ = true;
  }
  return manager;
}

// Runs f at once on the caller's stack, which is why the lambdas may capture locals by reference.
// An exception skips the rest of f only.
template <class F>
void AdsManager::guarded(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Write(e.what());
  }
}

// Reading the flag also clears it: after a failed initialisation the first call returns true and
// the second false, so one request is lost.
bool AdsManager::dropIfCreating() {
  bool drop = dropCreatingRequest_;
  dropCreatingRequest_ = false;
  return drop;
}

std::function<void()> AdsManager::closedCallback() {
  // The package may hold the callback after the manager is gone (a reset world): ask the handle.
  return [self = Ref<AdsManager>(this)] {
    if (self) self->OnInterstitialClosed();
  };
}

void AdsManager::Start() {
  // Must come before the banner request, which a flag still set would swallow.
  dropCreatingRequest_ = false;  // only a request made in the creating frame is dropped
  if (instance) instance->ShowBanner();
}

void AdsManager::ShowBanner() {
  if (dropIfCreating()) return;
  guarded([] {
    AdMediation& ads = AdMediation::Instance();
    if (ads.IsBannerAvailable()) ads.ShowBanner(BannerPosition::Top, BannerType::Standard);
  });
}

void AdsManager::ShowSmartBanner() {
  if (dropIfCreating()) return;
  guarded([] {
    AdMediation& ads = AdMediation::Instance();
    if (ads.IsBannerAvailable()) ads.ShowBanner(BannerPosition::Bottom, BannerType::Smart);
  });
}

void AdsManager::HideBanner() {
  if (dropIfCreating()) return;
  guarded([] { AdMediation::Instance().HideBanner(); });
}

void AdsManager::ShowInterstitial(std::optional<int> supportedAdvertiser) {
  if (dropIfCreating()) return;
  guarded([&] {
    if (supportedAdvertiser) {
      // An unknown number, a failed lookup or an advertiser without a network all end here with no
      // ad shown.
      std::optional<Advertiser> advertiser = GetAdvertiser(*supportedAdvertiser);
      if (!advertiser || !advertiser->network) return;
      intersialClosed = closedCallback();
      advertiser->network->ShowInterstitial(intersialClosed);
      return;
    }
    AdMediation& ads = AdMediation::Instance();
    if (!ads.IsInterstitialAvailable()) return;
    intersialClosed = closedCallback();
    ads.ShowInterstitial(intersialClosed);
  });
}

void AdsManager::ShowInterstitial() {
  if (dropIfCreating()) return;
  // Caught as well: this request sits inside the game's own steps (time-out, death, level
  // completion), which must finish whatever the package does.
  guarded([] { AdMediation::Instance().ShowInterstitial(); });
}

void AdsManager::ShowRewardedVideo(std::function<void(bool)> completed) {
  if (dropIfCreating()) return;
  guarded([&] {
    AdMediation& ads = AdMediation::Instance();
    if (!ads.IsRewardedVideoAvailable()) return;
    // Stored only once a video is available; otherwise the completed callback is never called.
    onRewardedVideoComplete = std::move(completed);
    ads.ShowRewardedVideo([self = Ref<AdsManager>(this)](bool done) {
      if (self) self->OnRewardedVideoComplete(done);
    });
  });
}

void AdsManager::OnRewardedVideoComplete(bool completed) {
  // Guards the game's own callback too, so its exception is logged here and does not travel back
  // into the package.
  guarded([&] {
    if (onRewardedVideoComplete) onRewardedVideoComplete(completed);
  });
}

void AdsManager::OnInterstitialClosed() { Log::Write("Interstitial has been closed."); }

std::optional<Advertiser> AdsManager::GetAdvertiser(int supportedAdvertiser) {
  std::optional<Advertiser> found;
  guarded([&] {
    for (const Advertiser& a : AdMediation::Instance().GetAllAdvertisers())
      if (a.advertiser == supportedAdvertiser) {
        found = a;
        return;
      }
  });
  return found;
}

void AdsManager::RemoveAds() {
  if (dropIfCreating()) return;
  guarded([] { AdMediation::Instance().RemoveAds(true); });
}

SH_REFLECT(AdsManager) {
  cls.method("ShowBanner", &AdsManager::ShowBanner);
  cls.method("ShowSmartBanner", &AdsManager::ShowSmartBanner);
  cls.method("HideBanner", &AdsManager::HideBanner);
  // The cast picks the overload without arguments, as the bare name would be ambiguous.
  cls.method("ShowInterstitial", static_cast<void (AdsManager::*)()>(&AdsManager::ShowInterstitial));
  cls.method("RemoveAds", &AdsManager::RemoveAds);
  cls.method("OnInterstitialClosed", &AdsManager::OnInterstitialClosed);
}

}  // namespace sh
