#include "ads/AdsManager.h"

#include <exception>

#include "platform/engine/Console.h"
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

template <class F>
void AdsManager::guarded(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Write(e.what());
  }
}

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
    onRewardedVideoComplete = std::move(completed);
    ads.ShowRewardedVideo([self = Ref<AdsManager>(this)](bool done) {
      if (self) self->OnRewardedVideoComplete(done);
    });
  });
}

void AdsManager::OnRewardedVideoComplete(bool completed) {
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
  cls.method("ShowInterstitial", static_cast<void (AdsManager::*)()>(&AdsManager::ShowInterstitial));
  cls.method("RemoveAds", &AdsManager::RemoveAds);
  cls.method("OnInterstitialClosed", &AdsManager::OnInterstitialClosed);
}

// Console: what the manager asked of the package, and the player's side of an ad.
//   ads                      prints the package requests since `ads clear`, each as "| REQUEST"
//   ads clear | ads close    forgets them | the player closes the interstitial on screen
//   ads fail true|false      every package operation raises a failure, or not
//   ads interstitial [N]     ShowInterstitial(N), or ShowInterstitial() without N
//   expect ads "REQUEST" [N] the request was made since `ads clear` (exactly N times if given)
namespace {
size_t& adsSeen() {
  static size_t seen = 0;
  return seen;
}
std::vector<std::string> requestsSinceClear() {
  const auto& all = AdMediation::Instance().requests();
  if (adsSeen() > all.size()) adsSeen() = 0;  // the package was reset
  return {all.begin() + static_cast<long>(adsSeen()), all.end()};
}

[[maybe_unused]] const bool adsCommands = [] {
  Console::AddCommand("ads", [](Console& c, const Console::Args& a) {
    if (a.size() == 1) {
      for (const std::string& r : requestsSinceClear()) c.out() << "| " << r << "\n";
    } else if (a[1] == "clear" && a.size() == 2) {
      adsSeen() = AdMediation::Instance().requests().size();
    } else if (a[1] == "close" && a.size() == 2) {
      AdMediation::Instance().CloseInterstitial();
    } else if (a[1] == "fail" && a.size() == 3) {
      AdMediation::Instance().setFailing(Console::parseBool(a[2]));
    } else if (a[1] == "interstitial" && a.size() <= 3) {
      if (a.size() == 3)
        AdsManager::Instance().ShowInterstitial(Console::parseInt(a[2]));
      else
        AdsManager::Instance().ShowInterstitial();
    } else {
      throw ConsoleError{"usage: ads [clear | close | fail true|false | interstitial [N]]"};
    }
  });
  Console::AddCommand("expect ads", [](Console& c, const Console::Args& a) {
    if (a.size() < 3 || a.size() > 4) throw ConsoleError{"usage: expect ads \"REQUEST\" [N]"};
    int got = 0;
    for (const std::string& r : requestsSinceClear()) got += r == a[2];
    bool ok = a.size() == 4 ? got == Console::parseInt(a[3]) : got > 0;
    if (!ok) throw ExpectFailed{"ads \"" + a[2] + "\"" + (a.size() == 4 ? " " + a[3] : ""), std::to_string(got)};
  });
  return true;
}();
}  // namespace

}  // namespace sh
