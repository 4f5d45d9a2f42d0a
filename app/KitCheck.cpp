/*
 * Builds a scene with ground, a player, four animals and a HUD, plus a component that drives the
 * ads mediation and records its answers. Each ad method makes its request and then calls refresh,
 * which copies the mediation's state into plain fields; Update repeats the copy, so the fields
 * also follow changes that come after the request. The counters move only inside the callbacks
 * handed to the ads package. The animals come before the HUD because the marker loop walks the
 * children their parent already has.
 */
#include "app/KitCheck.h"

#include "platform/adsdk/AdMediation.h"
#include "platform/animals/AnimalPrefabs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/Scene.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/Prefabs.h"
#include "platform/kit/ViewFollow.h"
#include "platform/markers/ScreenMarkerManager.h"
#include "platform/touch/TouchControls.h"

namespace sh {

// Asks the ads package directly, as the game's ads manager would, and counts the callbacks.
class KitAdsProbe : public Component {
 public:
  int closed = 0;
  int rewarded = 0;
  bool bannerShown = false;
  bool onScreen = false;
  void Update() override { refresh(); }
  void Init() { ads().Initialize(); refresh(); }
  void BannerTop() { ads().ShowBanner(BannerPosition::Top, BannerType::Standard); refresh(); }
  void BannerBottom() { ads().ShowBanner(BannerPosition::Bottom, BannerType::Smart); refresh(); }
  void HideBanner() { ads().HideBanner(); refresh(); }
  // The callback holds a plain pointer to this probe, so the probe must still exist whenever the
  // callback runs.
  void Interstitial() { ads().ShowInterstitial([this] { ++closed; }); refresh(); }
  // Asks the network of each entry whose number matches, without stopping at the first; with no
  // match, nothing is requested and closed stays as it is.
  void InterstitialFrom(int advertiser) {
    for (const Advertiser& a : ads().GetAllAdvertisers())
      if (a.advertiser == advertiser) a.network->ShowInterstitial([this] { ++closed; });
    refresh();
  }
  // The bool adds 1 when true and 0 when false, so a video reported as not done leaves the count
  // unchanged.
  void Rewarded() { ads().ShowRewardedVideo([this](bool done) { rewarded += done; }); refresh(); }
  void RemoveAds() { ads().RemoveAds(true); refresh(); }

 private:
  static AdMediation& ads() { return AdMediation::Instance(); }
  void refresh() {
    bannerShown = ads().bannerShown();
    onScreen = ads().interstitialOnScreen();
  }
};

SH_REFLECT(KitAdsProbe) {
  cls.field("closed", &KitAdsProbe::closed);
  cls.field("rewarded", &KitAdsProbe::rewarded);
  cls.method("Init", &KitAdsProbe::Init);
  cls.method("BannerTop", &KitAdsProbe::BannerTop);
  cls.method("BannerBottom", &KitAdsProbe::BannerBottom);
  cls.method("HideBanner", &KitAdsProbe::HideBanner);
  cls.method("Interstitial", &KitAdsProbe::Interstitial);
  cls.method("InterstitialFrom", &KitAdsProbe::InterstitialFrom);
  cls.method("Rewarded", &KitAdsProbe::Rewarded);
  cls.method("RemoveAds", &KitAdsProbe::RemoveAds);
  cls.field("bannerShown", &KitAdsProbe::bannerShown);
  cls.field("onScreen", &KitAdsProbe::onScreen);
}

void RegisterKitCheckScene() {
  SceneManager::Register("KitCheck", [] {
    GameObject& ground = GameObject::Create("Ground");
    // Half the box's height of 1 below zero, which puts its top face at y = 0, the height the
    // animals are given.
    ground.transform().setPosition(Vec3(0, -0.5f, 0));
    ground.AddComponent<BoxCollider>().size = Vec3(400, 1, 400);
    MeshRenderer& grass = ground.AddComponent<MeshRenderer>();
    grass.mesh = MeshKind::Ground;
    grass.size = Vec3(400, 1, 400);
    GameObject& player = BuildPlayer({});
    // The rig is looked up by name once the player is built; if there is none, the scene goes on
    // without the follow component.
    if (GameObject* rig = GameObject::Find("CameraRig")) rig->AddComponent<KitViewFollow>();

    GameObject& animals = GameObject::Create("Animals");
    BuildAnimal(AnimalKind::Deer, Vec3(40, 0, 0), 0, &animals.transform());
    BuildAnimal(AnimalKind::Zebra, Vec3(0, 0, 60), 0, &animals.transform());
    BuildAnimal(AnimalKind::Lion, Vec3(-80, 0, 0), 0, &animals.transform());
    BuildAnimal(AnimalKind::Hippo, Vec3(0, 0, -80), 0, &animals.transform());

    // The begin and end calls must stay paired around this wiring, in which panel is assigned only
    // after TouchControls has been added.
    Engine::get().beginConstruction();
    GameObject& hud = GameObject::Create("HUD");
    ScreenMarkerManager& markers = hud.AddComponent<ScreenMarkerManager>();
    // Working from the children gives an animal added above its marker with no change here.
    for (Transform* a : animals.transform().children())
      markers.AddMarker(&a->gameObject(), "paw", a->gameObject().name());
    GameObject& touch = GameObject::Create("TouchControls", &hud.transform());
    GameObject& panel = GameObject::Create("TouchPanel", &touch.transform());
    touch.AddComponent<TouchControls>().panel = &panel;
    GameObject::Create("AdsProbe").AddComponent<KitAdsProbe>();
    Engine::get().endConstruction();
    (void)player;
  });
}

}  // namespace sh
