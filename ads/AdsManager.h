#pragma once
// The game's single entry point for advertising, in front of the ads mediation package. Created
// on first use on a "MobieAdsScripts" object that survives scene loads; every request is passed on
// (no counting, no pacing). A failure of the package never reaches the caller: it is logged.
#include <functional>
#include <optional>

#include "platform/adsdk/AdMediation.h"
#include "platform/engine/Engine.h"

namespace sh {

class AdsManager : public Component {
 public:
  std::function<void()> intersialClosed;                // runs OnInterstitialClosed
  std::function<void(bool)> onRewardedVideoComplete;    // the last rewarded video's caller
  static Ref<GameObject> go;                            // the "MobieAdsScripts" object
  static Ref<AdsManager> instance;

  // The single manager, created (and the package initialised) on first use.
  static AdsManager& Instance();

  void Start() override;  // requests the top banner

  void ShowBanner();
  void ShowSmartBanner();
  void HideBanner();
  // With a number: straight to that network, skipping the package's choice and its removed-ads
  // check. With std::nullopt: through the package, if it has an interstitial available. Both
  // log "Interstitial has been closed." when the player closes the ad.
  void ShowInterstitial(std::optional<int> supportedAdvertiser);
  // Through the package, without asking first and without a closed callback.
  void ShowInterstitial();
  void ShowRewardedVideo(std::function<void(bool)> completed);
  void OnRewardedVideoComplete(bool completed);
  void OnInterstitialClosed();
  std::optional<Advertiser> GetAdvertiser(int supportedAdvertiser);
  void RemoveAds();

 private:
  // Set when the package failed to initialise while this manager was being created: the
  // request that caused the creation is then dropped (later ones are served).
  bool dropCreatingRequest_ = false;
  bool dropIfCreating();
  template <class F>
  void guarded(F&& f);
  std::function<void()> closedCallback();
};

}  // namespace sh
