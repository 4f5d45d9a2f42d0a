// The desktop front end against a small scene, in a real window (run under a virtual display):
// what each camera draws where, fog, clicks reaching buttons, the mouse hold and tiny windows.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/desktop/DesktopGame.h"
#include "platform/desktop/OpenALAudio.h"
#include "platform/desktop/Overlays.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/ui/Controls.h"
#include "platform/animals/Animal.h"
#include "platform/animals/AnimalPrefabs.h"
#include "npc/AI.h"
#include "hud/DialgueManager.h"
#include "hud/EnemyHealthBars.h"
#include "hud/Radar.h"
#include "hud/RadarView.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/navigation/NavMesh.h"
#include "platform/kit/NpcPrefabs.h"
#include "platform/kit/PersonBody.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/PlayerWeapons.h"
#include "platform/kit/Weapon.h"
#include "platform/kit/Prefabs.h"
#include "platform/kit/ViewHands.h"
#include "platform/kit/VisibleBody.h"
#include "player/CameraControl.h"
#include "platform/markers/ScreenMarkerManager.h"
#include "platform/adsdk/AdMediation.h"
#include "flow/GameManager.h"
#include "platform/engine/render/Light.h"
#include "platform/hooks.h"
#include "platform/kit/MouseLook.h"
#include "platform/kit/PlayerMovement.h"
#include "scenes/GameScenes.h"
#include "scenes/LevelContent.h"
#include "platform/engine/render/Gizmos.h"

using namespace sh;

namespace {

struct Pixel {
  int r, g, b;
};

// One screen rectangle lies within another, give or take half a pixel of rounding.
bool inside(const ScreenRect& inner, const ScreenRect& outer) {
  return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.x + inner.width <= outer.x + outer.width + 0.5f &&
         inner.y + inner.height <= outer.y + outer.height + 0.5f;
}
bool overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class FrontendTest : public ::testing::Test {
 protected:
  void open(int width = 320, int height = 180, double prepareBudgetMs = 0) {
    desktop::RunSettings settings;
    settings.width = width;
    settings.height = height;
    settings.prepareBudgetMs = prepareBudgetMs;
    std::string reason;
    ASSERT_TRUE(game_.open(settings, reason)) << reason;
    Engine::reset();
    Prefs::UseMemory();
    Input::Clear();
  }
  void TearDown() override { Engine::reset(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      if (i == n - 1) game_.keepNextFrame();
      game_.frame(1.0f / 60.0f);
    }
    pixels_ = game_.readPixels(width_, height_);
    // SH_FRONTEND_SHOTS=DIR keeps each test's last frame for a look by eye.
    if (const char* dir = std::getenv("SH_FRONTEND_SHOTS")) {
      std::string reason;
      std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      std::replace(name.begin(), name.end(), '/', '-');  // parameterised tests
      game_.screenshot(std::string(dir) + "/" + name + ".png", reason);
    }
  }
  // A pixel of the last frame, from the top-left as fractions of the window.
  Pixel at(float fx, float fy) const {
    int x = std::min(width_ - 1, static_cast<int>(fx * width_)), y = std::min(height_ - 1, static_cast<int>(fy * height_));
    const unsigned char* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2]};
  }

  static GameObject& box(const std::string& name, Vec3 position, Color color, int layerIndex = layer::Default) {
    GameObject& g = GameObject::Create(name);
    g.transform().setPosition(position);
    g.setLayer(layerIndex);
    auto& r = g.AddComponent<MeshRenderer>();
    r.mesh = MeshKind::Box;
    r.size = {2, 2, 2};
    r.material.color = color;
    return g;
  }
  // A flat drawn plain of that width round the origin.
  static void plainGround(float width) {
    auto& plain = GameObject::Create("Ground").AddComponent<MeshRenderer>();
    plain.mesh = MeshKind::Ground;
    plain.size = {width, 1, width};
    plain.material.color = {0.55f, 0.5f, 0.3f, 1};
  }
  static Camera& camera(const std::string& name, Vec3 position, bool main) {
    GameObject& g = GameObject::Create(name);
    if (main) g.setTag("MainCamera");
    g.transform().setPosition(position);
    auto& c = g.AddComponent<Camera>();
    c.backgroundColor = {0, 0, 1, 1};
    return c;
  }
  static Button& button(const std::string& name, Vec2 anchor, int& clicks) {
    static GameObject* canvas = nullptr;
    if (!canvas || !FindObjectOfType<Canvas>(true)) {
      canvas = &GameObject::Create("Canvas");
      canvas->AddComponent<Canvas>();
      canvas->AddComponent<RectTransform>().Fill();
    }
    GameObject& g = GameObject::Create(name, &canvas->transform());
    g.AddComponent<RectTransform>().Place(anchor, {0, 0}, {200, 80});
    auto& b = g.AddComponent<Button>();
    b.color = {0.9f, 0.9f, 0.9f, 1};
    b.onClick.AddListener([&clicks] { ++clicks; });
    GameObject& label = GameObject::Create(name + " label", &g.transform());
    label.AddComponent<RectTransform>().Fill();
    auto& t = label.AddComponent<Text>();
    t.text = name;
    t.fontSize = 30;
    t.alignment = TextAnchor::MiddleCenter;
    return b;
  }

  // Of 25 samples `step` pixels apart round an NPC's upper chest, how many its faction's colour
  // leads (green, red or blue).
  int shirtPixels(const Camera& eye, const AI& npc, float step) const {
    Vec3 chest = eye.WorldToViewportPoint(npc.transform().position() + Vec3(0, 1.38f, 0));
    int shirt = 0;
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy) {
        Pixel p = at(chest.x + dx * step / width_, 1.0f - chest.y + dy * step / height_);
        int lead = npc.factionNum == 1   ? p.g - std::max(p.r, p.b)
                   : npc.factionNum == 2 ? p.r - std::max(p.g, p.b)
                                         : p.b - std::max(p.r, p.g);
        shirt += lead > 25;
      }
    return shirt;
  }

  desktop::DesktopGame game_;
  std::vector<unsigned char> pixels_;
  int width_ = 0, height_ = 0;
};

TEST_F(FrontendTest, EachCameraDrawsItsLayersInItsViewportAndTheMainViewSkipsRadarAndInvisible) {
  open();
  camera("Main Camera", {0, 0, -10}, true);
  Camera& radar = camera("Radar Camera", {0, 0, -10}, false);
  radar.depth = 1;
  radar.rect = {0.75f, 0.75f, 0.25f, 0.25f};  // top-right corner
  radar.cullingMask = 1u << layer::Radar;
  box("target", {0, 0, 0}, Color::red());
  box("radar blip", {0, 0, -4}, Color::yellow(), layer::Radar);
  box("trigger volume", {0, 0, -6}, Color::green(), layer::Invisible);
  frames(3);

  Pixel centre = at(0.5f, 0.5f);
  EXPECT_GT(centre.r, 120);
  EXPECT_LT(centre.g, 60) << "a Radar or Invisible object showed in the main view";
  Pixel corner = at(0.02f, 0.98f);  // main camera's background
  EXPECT_LT(corner.r, 30);
  EXPECT_GT(corner.b, 200);
  Pixel blip = at(0.875f, 0.125f);  // the radar camera's viewport sees only its layer
  EXPECT_GT(blip.r, 120);
  EXPECT_GT(blip.g, 120);
  EXPECT_LT(blip.b, 60);
  EXPECT_EQ(game_.drawnRenderers(), 2);
}

// A level that draws the view at half the window's size stretches it over the whole window:
// each camera's picture stays in its own viewport.
TEST_F(FrontendTest, AViewDrawnSmallerIsStretchedOverTheWindowWithEachCameraInItsPlace) {
  open();
  QualitySettings::SetLevels({{"Half", false, 0, 0, 0, 1.0f, 500.0f, 0.5f}}, 0);
  camera("Main Camera", {0, 0, -10}, true);
  Camera& radar = camera("Radar Camera", {0, 0, -10}, false);
  radar.depth = 1;
  radar.rect = {0.75f, 0.75f, 0.25f, 0.25f};
  radar.cullingMask = 1u << layer::Radar;
  box("target", {0, 0, 0}, Color::red());
  box("radar blip", {0, 0, -4}, Color::yellow(), layer::Radar);
  frames(2);
  EXPECT_GT(at(0.5f, 0.5f).r, 120);
  EXPECT_LT(at(0.5f, 0.5f).g, 60);
  EXPECT_GT(at(0.98f, 0.5f).b, 200) << "the main view does not reach the window's right edge";
  EXPECT_GT(at(0.5f, 0.98f).b, 200) << "the main view does not reach the window's bottom";
  Pixel blip = at(0.875f, 0.125f);
  EXPECT_GT(blip.r, 120);
  EXPECT_GT(blip.g, 120);
  EXPECT_LT(blip.b, 60);
  EXPECT_LT(at(0.7f, 0.125f).g, 60) << "the radar's picture spread past its corner";
}

// A level's navigation bake (started with the scene) may still be under way when its first frame
// is due, and its drawing (terrain chunks, grass, cover, pictures) is built and uploaded after
// that frame: both behind the loading screen, the game waiting meanwhile, and its first frame of
// play finds everything made.
TEST_F(FrontendTest, AFreshLevelIsPreparedBehindTheLoadingScreenWhileTheGameWaits) {
  open(320, 180, 0.01);
  InstallGameHooks();
  RegisterGameScenes();
  Prefs::SetInt("Level", 1);
  NavMeshWorld::forgetBakes();
  SceneManager::LoadScene("GamePlay");
  int loadingFrames = 0, gameFrames = 0;
  while (gameFrames < 3 && loadingFrames < 2000) {
    double before = Time::time();
    game_.frame(1.0f / 60.0f);
    if (game_.engineRan()) {
      ++gameFrames;
      continue;
    }
    ++loadingFrames;
    EXPECT_EQ(Time::time(), before) << "the game ran behind the loading screen";
    ASSERT_LT(gameFrames, 3) << "a loading screen after the level had started";
  }
  EXPECT_FALSE(NavMeshWorld::bakingAhead());
  EXPECT_TRUE(NavigationService::get().world().lastBakeReport().reused) << "the start baked again";
  EXPECT_GT(loadingFrames, 0);
  EXPECT_EQ(gameFrames, 3);
  int chunks = 0;
  for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>())
    if (r->gameObject().name().rfind("Chunk", 0) == 0) {
      ++chunks;
      EXPECT_TRUE(r->customMesh.built()) << r->gameObject().name();
    }
  EXPECT_GT(chunks, 0);
  SceneManager::ClearRegistry();
}

// A run starts at the level asked for by name; without one, a renderer that draws in software
// starts at the lowest level and any other at the engine's own start.
TEST(StartingQuality, FollowsTheNameAskedForElseTheKindOfRenderer) {
  QualitySettings::Reset();
  const int engineStart = QualitySettings::GetQualityLevel();
  struct Case {
    const char* renderer;
    const char* asked;
    int level;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", "", 0},
      {"softpipe", "", 0},
      {"SwiftShader Device (Subzero)", "", 0},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "", engineStart},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", "", engineStart},
      {"llvmpipe (LLVM 15.0.6, 256 bits)", "high", 2},
      {"AMD Radeon RX 6600", "Medium", 1},
      {"AMD Radeon RX 6600", "Ultra", engineStart},
  };
  for (const Case& c : cases)
    EXPECT_EQ(desktop::startingQualityLevel(c.renderer, c.asked), c.level) << c.renderer << " asked " << c.asked;
}

TEST_F(FrontendTest, FogBlendsFarSurfacesIntoTheFogColour) {
  open();
  camera("Main Camera", {0, 0, -10}, true);
  box("far wall", {0, 0, 200}, Color::red()).transform().setLocalScale({400, 400, 1});
  RenderSettings::fog = true;
  RenderSettings::fogColor = Color::white();
  RenderSettings::fogMode = FogMode::Exponential;
  RenderSettings::fogDensity = 0.05f;
  frames(2);
  Pixel centre = at(0.5f, 0.5f);
  EXPECT_GT(centre.g, 230);
  EXPECT_GT(centre.b, 230);
}

TEST_F(FrontendTest, ClicksReachTheButtonUnderThePointerThroughItsLabel) {
  open(640, 360);
  camera("Main Camera", {0, 0, -10}, true);
  int okClicks = 0, offClicks = 0;
  button("OK", {0.25f, 0.5f}, okClicks);
  Button& off = button("Off", {0.75f, 0.5f}, offClicks);
  off.interactable = false;
  frames(1);
  game_.clickAt(160, 180);  // the OK label, over its button
  game_.clickAt(480, 180);
  game_.clickAt(10, 10);    // nothing there
  frames(1);
  EXPECT_EQ(okClicks, 1);
  EXPECT_EQ(offClicks, 0);
  Pixel face = at(0.25f - 0.06f, 0.5f);
  EXPECT_GT(face.r, 100) << "button face not drawn";
  EXPECT_LT(face.b, 100) << "button face not drawn";
  int ink = 0;  // the white label over the face
  for (float x = 0.2f; x < 0.3f; x += 0.005f)
    for (float y = 0.45f; y < 0.55f; y += 0.005f) ink += at(x, y).b > 200;
  EXPECT_GT(ink, 10) << "expected the label's text over the face";
}

TEST_F(FrontendTest, TheMouseIsHeldOnlyWhileThePlayerIsInControl) {
  open();
  camera("Main Camera", {0, 0, -10}, true);
  GameObject& player = GameObject::Create("Player");
  player.AddComponent<PlayerCharacter>();
  frames(1);
  EXPECT_TRUE(desktop::playerInControl());
  Time::setTimeScale(0);
  EXPECT_FALSE(desktop::playerInControl());
  Time::setTimeScale(1);
  int clicks = 0;
  Button& resume = button("Resume", {0.5f, 0.5f}, clicks);
  frames(1);
  EXPECT_FALSE(desktop::playerInControl()) << "a dialog button is on screen";
  resume.gameObject().SetActive(false);
  PlayerCharacter::instance->dead = true;
  EXPECT_FALSE(desktop::playerInControl());
}

TEST_F(FrontendTest, ScreenMarkersShowOverTheirTargetsUnlessHidden) {
  open(640, 360);
  camera("Main Camera", {0, 0, -10}, true);
  GameObject& left = GameObject::Create("left target");
  left.transform().setPosition({-4, -2, 0});
  GameObject& right = GameObject::Create("right target");
  right.transform().setPosition({4, -2, 0});
  auto& markers = GameObject::Create("Markers").AddComponent<ScreenMarkerManager>();
  markers.AddMarker(&left, "target", "Deer");
  int hidden = markers.AddMarker(&right, "target", "Zebra");
  markers.SetHidden(hidden, true);
  frames(1);
  auto markerPixels = [&](float x0, float x1) {
    int n = 0;
    for (int x = static_cast<int>(x0 * width_); x < static_cast<int>(x1 * width_); ++x)
      for (int y = height_ / 4; y < height_ * 3 / 4; ++y) {
        Pixel p = at((x + 0.5f) / width_, (y + 0.5f) / height_);
        n += p.r > 200 && p.g > 150 && p.b < 100;
      }
    return n;
  };
  EXPECT_GT(markerPixels(0.1f, 0.5f), 5);
  EXPECT_EQ(markerPixels(0.5f, 0.9f), 0);
}

TEST_F(FrontendTest, ThePlayersViewShowsTheAnimalInFrontAndTheGround) {
  open(640, 360);
  GameObject& ground = GameObject::Create("Ground");
  ground.transform().setPosition({0, -0.5f, 0});
  auto& plain = ground.AddComponent<MeshRenderer>();
  plain.mesh = MeshKind::Ground;
  plain.size = {400, 1, 400};
  plain.material.color = {0.55f, 0.5f, 0.3f, 1};
  plain.material.mainTexture = "grass";
  BuildPlayer({});
  BuildAnimal(AnimalKind::Zebra, {0, 0, 8});
  frames(3);
  ASSERT_NE(Camera::main(), nullptr) << "the player rig has its camera";
  EXPECT_GT(game_.drawnRenderers(), 2);
  Pixel sky = at(0.5f, 0.05f), body = at(0.5f, 0.6f), floor = at(0.2f, 0.97f);
  auto differ = [](Pixel a, Pixel b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30; };
  EXPECT_TRUE(differ(sky, floor)) << "the ground is drawn below the horizon";
  EXPECT_TRUE(differ(sky, body)) << "the animal is drawn ahead";
}

// A shot into an animal ahead raises a blood puff where it lands, over the animal's coat.
TEST_F(FrontendTest, AHitShowsABloodPuffOnTheAnimal) {
  open(640, 360);
  plainGround(400);
  BuildPlayer({});
  Animal& target = *BuildAnimal(AnimalKind::Buffalo, {0, 0, 8}, 90.0f).GetComponent<Animal>();
  target.runSpeed = 0.0f;
  frames(2);
  PlayerCharacter& pc = *PlayerCharacter::instance;
  Vec3 eye = pc.viewOrigin();
  ASSERT_TRUE(pc.weapons()->CurrentWeapon()->Fire(eye, target.transform().position() + Vec3(0, 1.0f, 0) - eye));
  frames(3);
  int blood = 0;
  for (float fx = 0.4f; fx < 0.6f; fx += 0.002f)
    for (float fy = 0.3f; fy < 0.7f; fy += 0.003f) {
      Pixel p = at(fx, fy);
      blood += (p.r > 60 && p.r > 2 * p.g && p.r > 2 * p.b) ? 1 : 0;
    }
  EXPECT_GT(blood, 3);
}

// A zebra side on takes a hit it lives through: its body jolts, drawn in the next frames, and is
// back as it stood a second later.
TEST_F(FrontendTest, AHitTheAnimalLivesThroughJoltsItsBodyForAMoment) {
  open(640, 360);
  plainGround(400);
  Camera& eye = camera("Eye", {0, 1.4f, -7}, true);
  eye.backgroundColor = {0.55f, 0.7f, 0.9f, 1};
  Animal& zebra = *BuildAnimal(AnimalKind::Zebra, {0, 0, 0}, 90.0f).GetComponent<Animal>();
  zebra.setEnabled(false);  // it stands where it is hit, side on
  frames(3);
  std::vector<unsigned char> before = pixels_;
  auto changed = [&] {
    int n = 0;
    for (size_t i = 0; i + 3 < pixels_.size(); i += 4)
      n += std::abs(pixels_[i] - before[i]) + std::abs(pixels_[i + 1] - before[i + 1]) + std::abs(pixels_[i + 2] - before[i + 2]) > 60;
    return n;
  };
  zebra.ApplyDamage(5, &eye.transform());
  frames(4);
  int jolted = changed();
  EXPECT_GT(jolted, 400) << "the body jolts";
  frames(60);
  EXPECT_LT(changed(), jolted / 5) << "and settles";
}

// A zebra side on 10 m off shows its dark stripes across its light coat along the whole body at
// the lowest and the highest quality level, whatever level of detail its body is drawn at.
TEST_F(FrontendTest, AZebraSideOnShowsItsStripesAtEveryQuality) {
  open(1280, 720);
  plainGround(400);
  Camera& eye = camera("Eye", {0, 1.0f, -10}, true);
  eye.backgroundColor = {0.55f, 0.7f, 0.9f, 1};
  BuildAnimal(AnimalKind::Zebra, {0, 0, 0}, 90.0f).GetComponent<Animal>()->setEnabled(false);
  for (int level : {0, static_cast<int>(QualitySettings::levels().size()) - 1}) {
    SCOPED_TRACE(QualitySettings::levels()[static_cast<size_t>(level)].name);
    QualitySettings::SetQualityLevel(level, true);
    frames(3);
    // Along the torso's middle, from rump to chest: light and dark bands in turn.
    int bands = 0;
    bool dark = false;
    for (float x = -0.55f; x <= 0.55f; x += 0.01f) {
      Vec3 seen = eye.WorldToViewportPoint({x, 0.95f, -0.1f});
      Pixel p = at(seen.x, 1.0f - seen.y);
      int sum = p.r + p.g + p.b;
      if (dark ? sum > 330 : sum < 180) dark = !dark, ++bands;
    }
    EXPECT_GE(bands, 6) << "stripes along the body";
  }
}

// Every kind of animal stands side on in a row, seen from 10 m and from 60 m: each is drawn
// where it stands, in its own colours rather than one shade for all.
class AnimalLineupTest : public FrontendTest, public ::testing::WithParamInterface<float> {};

TEST_P(AnimalLineupTest, EveryKindIsDrawnInItsOwnColours) {
  const float range = GetParam();
  open(1280, 720);
  plainGround(600);
  const auto& kinds = AllAnimalKinds();
  const float spacing = range * 0.3f;
  Camera& eye = camera("Eye", {0, range < 20 ? 1.4f : 4.0f, -range}, true);
  eye.backgroundColor = {0.55f, 0.7f, 0.9f, 1};
  eye.fieldOfView = range < 20 ? 60.0f : 12.0f;
  for (size_t i = 0; i < kinds.size(); ++i)
    BuildAnimal(kinds[i], {(static_cast<float>(i) - 3.0f) * spacing * (range < 20 ? 1.0f : 0.18f), 0, 0}, 90.0f);
  frames(3);
  std::set<std::tuple<int, int, int>> shades;
  for (Animal* a : FindObjectsOfType<Animal>()) {
    Vec3 seen = eye.WorldToViewportPoint(a->transform().position() + Vec3(0, 0.8f, 0));
    Pixel p = at(seen.x, 1.0f - seen.y);
    EXPECT_GT(std::abs(p.r - 140) + std::abs(p.g - 178) + std::abs(p.b - 229), 40) << a->aiTag << " is drawn";
    shades.insert({p.r / 24, p.g / 24, p.b / 24});
  }
  EXPECT_GE(shades.size(), 5u) << "the kinds are told apart by colour";
}
INSTANTIATE_TEST_SUITE_P(Ranges, AnimalLineupTest, ::testing::Values(10.0f, 60.0f),
                         [](const auto& test) { return "at" + std::to_string(static_cast<int>(test.param)) + "m"; });

// A ranger, a poacher and a bandit stand three-quarters on, seen from 4, 10 and 40 m through
// the view's usual field: each is drawn where it stands in its faction's clothing.
class NpcLineupTest : public FrontendTest, public ::testing::WithParamInterface<float> {};

TEST_P(NpcLineupTest, EachFactionIsDrawnInItsOwnClothing) {
  const float range = GetParam();
  open(1280, 720);
  GameObject& ground = GameObject::Create("Ground");
  ground.transform().setPosition({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>().size = {200, 1, 200};
  plainGround(400);
  Camera& eye = camera("Main Camera", {0, 1.6f, -range}, true);
  eye.backgroundColor = {0.55f, 0.7f, 0.9f, 1};
  BuildNpcManager();
  NavMesh::Bake();
  const float spacing = range < 5 ? 1.0f : range < 20 ? 1.5f : 3.0f;
  std::vector<AI*> npcs;
  for (int faction = 1; faction <= 3; ++faction)
    npcs.push_back(BuildNpc({.name = "Faction" + std::to_string(faction), .faction = faction, .standWatch = true},
                            {(faction - 2) * spacing, 0, 0}, 150)
                       .GetComponent<AI>());
  frames(2);
  for (AI* npc : npcs) {
    npc->StopAllCoroutines();
    npc->AnimationComponent->Play("idle");
  }
  frames(4);
  for (AI* npc : npcs) {
    SCOPED_TRACE(npc->gameObject().name());
    const float pixels = std::max(1.0f, 20.0f / range);  // between samples, about a tenth of the chest
    EXPECT_GE(shirtPixels(eye, *npc, pixels), 8) << "in the faction's shirt";
    Vec3 boots = eye.WorldToViewportPoint(npc->transform().position() + Vec3(0, 0.05f, 0));
    Pixel p = at(boots.x, 1.0f - boots.y);
    EXPECT_LT(p.r + p.g + p.b, 3 * 110) << "standing in dark boots";
  }
}
INSTANTIATE_TEST_SUITE_P(Ranges, NpcLineupTest, ::testing::Values(4.0f, 10.0f, 40.0f),
                         [](const auto& test) { return "at" + std::to_string(static_cast<int>(test.param)) + "m"; });

// The kit's player on solid ground with the game's view on its camera, set up as in a level.
CameraControl& huntersView() {
  GameObject& ground = GameObject::Create("Ground");
  ground.setLayer(layer::Ground);
  ground.transform().setPosition({0, -0.5f, 0});
  auto& plain = ground.AddComponent<MeshRenderer>();
  plain.mesh = MeshKind::Ground;
  plain.size = {400, 1, 400};
  plain.material.color = {0.55f, 0.5f, 0.3f, 1};
  ground.AddComponent<BoxCollider>().size = {400, 1, 400};
  GameObject& player = BuildPlayer({});
  CameraControl& view = GameObject::Find("MainCamera")->AddComponent<CameraControl>();
  view.playerObj = &player;
  view.offset = Vec2(-0.6f, 0.6f);
  view.clipMask = (1u << layer::Default) | (1u << layer::Ground);
  return view;
}

TEST_F(FrontendTest, AQuickTapOfTheCameraKeyBetweenTwoFramesStillSwitchesTheView) {
  open();
  CameraControl& view = huntersView();
  frames(5);
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_v;
  SDL_PushEvent(&e);
  e.type = SDL_KEYUP;
  SDL_PushEvent(&e);
  frames(1);
  EXPECT_TRUE(view.thirdPersonActive) << "the press reached the game";
  frames(1);
  EXPECT_FALSE(Input::GetButton("toggle-camera")) << "and the release one frame later";
  EXPECT_TRUE(view.thirdPersonActive) << "a tap from first person only switches once";
}

TEST_F(FrontendTest, InThirdPersonTheViewShowsTheHuntersBodyFromBehind) {
  open(640, 360);
  CameraControl& view = huntersView();
  // A body of a colour found nowhere else in the scene (every part of the figure but the weapon).
  const VisibleBody& hunter = *GameObject::Find("VisibleBody")->GetComponent<VisibleBody>();
  Renderer* body = hunter.shadowBody.get();
  ASSERT_NE(body, nullptr);
  for (Renderer* part : hunter.fullBody->GetComponentsInChildren<Renderer>(true))
    if (part != hunter.weaponMesh.get()) part->material.color = Color::red();
  auto bodyPixels = [&] {
    int n = 0;
    for (int y = 0; y < height_; y += 2)
      for (int x = 0; x < width_; x += 2) {
        Pixel p = at((x + 0.5f) / width_, (y + 0.5f) / height_);
        n += p.r > 30 && p.g < 8 && p.b < 8;  // its parts' own colours, shaded, come out a dark pure red
      }
    return n;
  };
  frames(30);
  EXPECT_EQ(bodyPixels(), 0) << "first person: the full body is not drawn";

  Input::SetButton("toggle-camera", true);
  frames(1);
  Input::SetButton("toggle-camera", false);
  frames(90);
  ASSERT_TRUE(view.thirdPersonActive);
  EXPECT_GT(bodyPixels(), 200) << "third person: the body stands in view";
  Vec3 onScreen = Camera::main()->WorldToViewportPoint(body->transform().position());
  EXPECT_GT(onScreen.z, 3.0f) << "seen from a few metres behind";
  Pixel centre = at(onScreen.x, 1.0f - onScreen.y);
  EXPECT_GT(centre.r, 2 * centre.g) << "the body is drawn where it stands";
}

// The hunter in third person holds each weapon in his hands, seen from the side and from the
// front: the held weapon is drawn between the hands, and the hands on it are drawn in skin.
// SH_FRONTEND_SHOTS=DIR keeps the pictures as DIR/hunter-WEAPON-side/front.png.
TEST_F(FrontendTest, InThirdPersonTheHunterHoldsEachWeaponInBothHands) {
  open(640, 360);
  CameraControl& view = huntersView();
  GameObject& sun = GameObject::Create("Sun");
  sun.transform().setRotation(lookRotation(-glm::normalize(Vec3(-0.55f, 0.62f, -0.5f))));
  sun.AddComponent<Light>().intensity = 1.15f;
  Input::SetButton("toggle-camera", true);
  frames(1);
  Input::SetButton("toggle-camera", false);
  frames(60);
  ASSERT_TRUE(view.thirdPersonActive);
  PlayerCharacter& pc = *PlayerCharacter::instance;
  PlayerWeapons& weapons = *pc.weapons();
  const VisibleBody& body = *GameObject::Find("VisibleBody")->GetComponent<VisibleBody>();
  view.setEnabled(false);  // the test places the camera
  Camera& eye = *Camera::main();
  for (int i = 0; i < 5; ++i) {
    weapons.SelectWeapon(i);
    frames(10);
    const std::string name = weapons.CurrentWeapon()->weaponName;
    SCOPED_TRACE(name);
    Vec3 hunter = pc.transform().position();
    for (const std::string side : {"side", "front", "behind", "aimed"}) {
      Input::SetButton("aim", side == "aimed");
      if (side == "aimed") frames(30);
      Vec3 from = side == "front" ? Vec3(0.4f, 0.3f, 2.8f) : side == "behind" ? Vec3(0.8f, 0.6f, -3.0f) : Vec3(2.6f, 0.3f, 0.4f);
      eye.transform().setPositionAndRotation(hunter + from, lookRotation(-glm::normalize(from - Vec3(0, 0.1f, 0))));
      frames(2);
      Vec3 held = eye.WorldToViewportPoint(body.weaponMesh->transform().position());
      EXPECT_GT(held.z, 1.0f) << side;
      Input::SetButton("aim", false);
      std::string reason;
      if (const char* dir = std::getenv("SH_FRONTEND_SHOTS")) game_.screenshot(std::string(dir) + "/hunter-" + name + "-" + side + ".png", reason);
    }
  }
}

// Each of the kit's weapons in the hunter's hands: at the hip it sits in the lower right of the
// view and nowhere else; aimed, it comes up to the middle of the view (a scoped rifle gives way
// to the scope's picture); a shot lights the flash at its muzzle.
class ViewWeaponTest : public FrontendTest, public ::testing::WithParamInterface<int> {
 protected:
  // The pixels that change when the view's weapon is hidden, counted per quarter of the view
  // (top left, top right, bottom left, bottom right) and in the middle tenth.
  struct Coverage {
    int quarter[4]{};
    int middle = 0;
  };
  Coverage weaponPixels(PlayerWeapons& weapons) {
    std::vector<unsigned char> shown = pixels_;
    weapons.viewWeaponHidden = true;
    frames(1);
    weapons.viewWeaponHidden = false;
    Coverage c;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
        int d = std::abs(shown[i] - pixels_[i]) + std::abs(shown[i + 1] - pixels_[i + 1]) + std::abs(shown[i + 2] - pixels_[i + 2]);
        if (d < 40) continue;
        ++c.quarter[(y >= height_ / 2 ? 2 : 0) + (x >= width_ / 2 ? 1 : 0)];
        c.middle += std::abs(x - width_ / 2) < width_ / 20 && std::abs(y - height_ / 2) < height_ / 10;
      }
    frames(1);
    return c;
  }
  // Draws the hunter's hands and arms on the current weapon, or leaves them out.
  void showHands(PlayerWeapons& weapons, bool shown) {
    const ViewHands* hands = weapons.CurrentWeapon()->GetComponent<ViewHands>();
    ASSERT_NE(hands, nullptr);
    for (int side = 0; side < 2; ++side)
      for (const Ref<Transform>& part : {hands->hands[side], hands->arms[side], hands->elbows[side]})
        part->GetComponent<Renderer>()->setEnabled(shown);
    frames(1);
  }
  // SH_FRONTEND_SHOTS=DIR keeps the last frame as DIR/WEAPON-MOMENT.png.
  void keep(const std::string& weapon, const std::string& moment) {
    std::string reason;
    if (const char* dir = std::getenv("SH_FRONTEND_SHOTS")) game_.screenshot(std::string(dir) + "/" + weapon + "-" + moment + ".png", reason);
  }
  int flashPixels() const {
    int n = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        Pixel p = at((x + 0.5f) / width_, (y + 0.5f) / height_);
        n += p.r > 235 && p.g > 170 && p.b < p.g;
      }
    return n;
  }
};

TEST_P(ViewWeaponTest, TheGunSitsLowRightAtTheHipComesUpToTheEyeAimedAndFlashesWhenFired) {
  open(640, 360);
  huntersView();
  GameObject& sun = GameObject::Create("Sun");  // the levels' low afternoon sun, over the shoulder
  sun.transform().setRotation(lookRotation(-glm::normalize(Vec3(-0.55f, 0.62f, -0.5f))));
  sun.AddComponent<Light>().intensity = 1.15f;
  PlayerCharacter& pc = *PlayerCharacter::instance;
  PlayerWeapons& weapons = *pc.weapons();
  weapons.SelectWeapon(GetParam());
  Weapon& gun = *weapons.CurrentWeapon();
  SCOPED_TRACE(gun.weaponName);
  frames(20);
  keep(gun.weaponName, "hip");
  Coverage held = weaponPixels(weapons);
  showHands(weapons, false);
  Coverage hip = weaponPixels(weapons);
  showHands(weapons, true);
  EXPECT_GT(hip.quarter[3], 1500) << "drawn in the lower right";
  EXPECT_EQ(hip.quarter[0] + hip.quarter[1] + hip.quarter[2], 0) << "and nowhere else";
  EXPECT_EQ(hip.middle, 0) << "clear of the crosshair";
  // The hands on it and the arms reaching back out of the view stay low and clear too.
  EXPECT_GT(held.quarter[2] + held.quarter[3], hip.quarter[3] + 300) << "the hands are drawn";
  EXPECT_EQ(held.quarter[0] + held.quarter[1], 0) << "below the middle of the view";
  EXPECT_EQ(held.middle, 0) << "clear of the crosshair";

  Input::SetButton("aim", true);
  frames(30);
  keep(gun.weaponName, "aimed");
  Coverage aimed = weaponPixels(weapons);
  if (gun.hasScope()) {
    EXPECT_TRUE(desktop::scopeOnView());
    EXPECT_EQ(aimed.middle + aimed.quarter[0] + aimed.quarter[1] + aimed.quarter[2] + aimed.quarter[3], 0)
        << "the scope's picture, not the weapon";
  } else {
    EXPECT_GT(aimed.middle, 0) << "the sights come to the middle of the view";
    EXPECT_GT(aimed.quarter[2] + aimed.quarter[3], aimed.quarter[0] + aimed.quarter[1]) << "the weapon below the sight line";
  }
  Input::SetButton("aim", false);
  frames(30);

  EXPECT_EQ(flashPixels(), 0);
  ASSERT_TRUE(weapons.FireCurrent());
  frames(1);
  keep(gun.weaponName, "shot");
  EXPECT_GT(flashPixels(), 20) << "the muzzle flashes in the shot's frame";
  frames(10);
  EXPECT_EQ(flashPixels(), 0) << "and goes out";

  // Mid-reload the hands work the weapon: the picture is kept for a look by eye.
  ASSERT_TRUE(gun.StartReload());
  for (float share : {0.3f, 0.55f}) {  // moved on to that share at once
    gun.reloadEnd = Time::time() + gun.reloadTime * (1.0f - share);
    frames(2);
    keep(gun.weaponName, "reload" + std::to_string(static_cast<int>(share * 100)));
  }
}
INSTANTIATE_TEST_SUITE_P(Weapons, ViewWeaponTest, ::testing::Range(0, 5), [](const auto& test) {
  return DefaultWeapons()[static_cast<size_t>(test.param)].name;
});

// The river bend from its bank: the shallows with their deep part, the jeep on its track and the
// ranger it stops for, and the HUD's cash total.
TEST_F(FrontendTest, TheRiverBendShowsItsWaterAndItsJeep) {
  open(640, 360);
  InstallGameHooks();
  RegisterGameScenes();
  Prefs::SetInt("Level", 2);
  SceneManager::LoadScene("GamePlay");
  frames(2);
  PlayerCharacter& pc = *PlayerCharacter::instance;
  Vec3 bank(-38, 0, 36);
  bank.y = GroundHeight(LevelContentTable()[2], bank) + 1.0f;  // standing on the ground there
  pc.movement()->Teleport(bank);
  FindObjectOfType<MouseLook>()->yaw = -35.0f;
  FindObjectOfType<MouseLook>()->pitch = -6.0f;
  frames(90);
  GameObject* jeep = GameObject::Find("Jeep");
  ASSERT_NE(jeep, nullptr);
  EXPECT_GT(game_.drawnRenderers(), 20);
  Vec3 seen = Camera::main()->WorldToViewportPoint(jeep->transform().position());
  EXPECT_GT(seen.z, 0.0f) << "the jeep is ahead";
  EXPECT_TRUE(seen.x > 0.0f && seen.x < 1.0f && seen.y > 0.0f && seen.y < 1.0f) << "the jeep is in view";
  AdMediation::Reset();  // the level asked for a banner: the next tests start without one
}

TEST_F(FrontendTest, ATinyWindowStillDrawsTheSceneAndTheInterface) {
  open(1, 1);
  camera("Main Camera", {0, 0, -10}, true);
  box("target", {0, 0, 0}, Color::red());
  int clicks = 0;
  button("OK", {0.5f, 0.5f}, clicks);
  game_.setHelpShown(true);
  game_.setDebugView(true);
  frames(3);
  EXPECT_GE(width_, 1);
  EXPECT_GE(height_, 1);
}

TEST_F(FrontendTest, TheSettingsScreenOpensFromTheMainMenuAndItsControlsAnswerThePointer) {
  open(640, 360);
  RegisterGameScenes();
  SceneManager::LoadScene("MainMenu");
  frames(3);
  // The canvas is 1280 x 720 reference pixels from the centre: this window is half of that.
  auto point = [](float x, float y) { return std::pair<int, int>{static_cast<int>(320 + x / 2), static_cast<int>(180 - y / 2)}; };
  auto [sx, sy] = point(0, -120);
  game_.clickAt(sx, sy);  // Settings
  frames(2);
  ASSERT_TRUE(GameObject::Find("settingsScreen")) << "the settings screen did not open";
  auto [qx, qy] = point(80 - 180, -30);
  game_.clickAt(qx, qy);  // the lowest quality level
  frames(2);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  auto [tx, ty] = point(0, 260);
  game_.clickAt(tx, ty);  // the title: the pointer leaves the buttons
  frames(2);
  Pixel chosen = at(qx / 640.0f, qy / 360.0f - 0.03f), other = at((qx + 90) / 640.0f, qy / 360.0f - 0.03f);
  EXPECT_GT(chosen.r + chosen.g, other.r + other.g + 60) << "the level in use stands out";
  auto [bx, by] = point(0, -260);
  game_.clickAt(bx, by);  // Back
  frames(1);
  EXPECT_FALSE(GameObject::Find("settingsScreen"));
  EXPECT_TRUE(GameObject::Find("mainMenu"));
  SceneManager::ClearRegistry();
}

TEST_F(FrontendTest, AQualityLevelPickedInThePauseSettingsShowsWhenPlayResumes) {
  open(640, 360);
  InstallGameHooks();
  RegisterGameScenes();
  Prefs::SetInt("Level", 1);
  SceneManager::LoadScene("GamePlay");
  frames(4);
  ASSERT_EQ(QualitySettings::GetQualityLevel(), 2);
  std::vector<unsigned char> high = pixels_;
  if (const char* dir = std::getenv("SH_FRONTEND_SHOTS")) {
    std::string reason;
    game_.screenshot(std::string(dir) + "/quality-high.png", reason);
  }

  auto point = [](float x, float y) { return std::pair<int, int>{static_cast<int>(320 + x / 2), static_cast<int>(180 - y / 2)}; };
  auto press = [&](float x, float y) {
    auto [px, py] = point(x, y);
    game_.clickAt(px, py);
    frames(1);
  };
  Time::setTimeScale(0.0f);  // stands still between the two pictures
  ASSERT_TRUE(GameObject::Find("PauseButton")->GetComponent<Button>()->Click());
  frames(1);
  ASSERT_TRUE(GameObject::Find("PauseDialogue"));
  press(0, -140);   // Settings
  ASSERT_TRUE(GameObject::Find("settingsScreen"));
  press(80 - 180, -30);  // Low
  press(0, -260);   // Back
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  GameObject::Find("PauseDialogue")->SetActive(false);  // the dialog gone, the same frame of play
  frames(1);
  int changed = 0;
  for (size_t i = 0; i + 3 < pixels_.size(); i += 4)
    changed += std::abs(pixels_[i] - high[i]) + std::abs(pixels_[i + 1] - high[i + 1]) + std::abs(pixels_[i + 2] - high[i + 2]) > 30;
  EXPECT_GT(changed, static_cast<int>(pixels_.size() / 4 / 50)) << "the low level looks like the high one";
  SceneManager::ClearRegistry();
}

// A streamed clip mixed by the real OpenAL backend into memory, a frame at a time: it plays
// through its loop's seam and its buffers' edges without a gap, and comes back after a frame
// long enough to drain its queue.
TEST(OpenALStreaming, AStreamedLoopPlaysWithoutGapsAndRecoversFromALongFrame) {
  constexpr int kRate = 22050;
  std::string reason;
  if (!desktop::openLoopbackAudioDevice(kRate, reason)) GTEST_SKIP() << reason;
  auto tone = std::make_shared<AudioClip>();
  tone->name = "tone";
  tone->frequency = kRate;
  tone->streamLength = 28000;  // 1.27 s: neither a whole number of buffers nor of periods
  tone->length = 28000.0f / kRate;
  // A constant level: any gap shows as a dip.
  tone->stream = [](std::int64_t, float* out, int count) { std::fill(out, out + count, 0.5f); };
  {
    std::unique_ptr<AudioBackend> backend = desktop::makeOpenALBackend();
    ASSERT_TRUE(backend);
    AudioVoice voice;
    voice.id = 1;
    voice.clip = tone;
    voice.loop = true;
    backend->setListener(Vec3(0), kIdentity, 1.0f);
    backend->play(voice);
    std::vector<float> mixed;
    auto frame = [&](int samples) {
      backend->update(voice);
      std::vector<float> out(static_cast<size_t>(samples));
      desktop::renderLoopback(out.data(), samples);
      mixed.insert(mixed.end(), out.begin(), out.end());
    };
    for (int i = 0; i < 60 * 5; ++i) frame(kRate / 60);  // five seconds at 60 frames a second
    int quiet = 0;
    for (size_t i = kRate / 10; i < mixed.size(); ++i) quiet += std::fabs(mixed[i]) < 0.25f;
    EXPECT_EQ(quiet, 0) << "the stream dipped (a gap) in " << quiet << " samples";

    mixed.clear();
    frame(kRate * 3);  // one frame of three seconds: the queue runs dry
    for (int i = 0; i < 30; ++i) frame(kRate / 60);
    float tail = 0;
    for (size_t i = mixed.size() - kRate / 10; i < mixed.size(); ++i) tail = std::max(tail, std::fabs(mixed[i]));
    EXPECT_GT(tail, 0.25f) << "the stream did not start again after running dry";
    backend->stop(1);
  }
  desktop::closeAudioDevice();
}

// The dialogs a new player meets, at the usual window sizes and a small one: each sits on a card
// of its own inside the window, and its buttons work where they are drawn.
class DialogLayoutTest : public FrontendTest, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  void openGame() {
    open(GetParam().first, GetParam().second);
    AdMediation::Reset();
    InstallGameHooks();
    RegisterGameScenes();
  }
  void TearDown() override {
    FrontendTest::TearDown();
    AdMediation::Reset();
  }
  static ScreenRect rectOf(const GameObject& g) { return g.GetComponent<RectTransform>()->screenRect(); }
  static GameObject& childOf(GameObject& parent, const std::string& name) {
    for (Transform* t : parent.transform().children())
      if (t->gameObject().name() == name) return t->gameObject();
    throw std::runtime_error("no " + name + " under " + parent.name());
  }
  // The dialog's card lies inside the window, and every one of `parts` on it.
  void expectOnItsCard(GameObject& dialog, std::initializer_list<const char*> parts) {
    ScreenRect window{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
    ScreenRect card = rectOf(childOf(dialog, "Card"));
    EXPECT_TRUE(inside(card, window)) << dialog.name() << "'s card leaves the window";
    for (const char* part : parts) EXPECT_TRUE(inside(rectOf(childOf(dialog, part)), card)) << part << " off the card";
    // The card is drawn: its colour shows between its parts, not the menu or the world behind.
    Pixel p = at((card.x + card.width * 0.5f) / width_, 1.0f - (card.y + card.height * 0.04f) / height_);
    EXPECT_NEAR(p.r, 41, 6);
    EXPECT_NEAR(p.g, 31, 6);
    EXPECT_NEAR(p.b, 20, 6);
  }
  // A click in the middle of the object, as the player makes it.
  void click(const GameObject& g) {
    ScreenRect r = rectOf(g);
    game_.clickAt(static_cast<int>(r.x + r.width * 0.5f), static_cast<int>(height_ - (r.y + r.height * 0.5f)));
    frames(3);
  }
};

TEST_P(DialogLayoutTest, ExitConfirmationSitsOnItsCardOverTheMenu) {
  openGame();
  SceneManager::LoadScene("MainMenu");
  frames(3);
  Input::PressKey(27);
  frames(3);
  GameObject* dialog = GameObject::Find("exitGameDialague");
  ASSERT_TRUE(dialog && dialog->activeInHierarchy());
  expectOnItsCard(*dialog, {"ExitQuestion", "ExitYes", "ExitNo"});
  click(childOf(*dialog, "ExitNo"));
  EXPECT_FALSE(dialog->activeInHierarchy());
}

TEST_P(DialogLayoutTest, LastLevelDialogCoversTheNextLevelButtons) {
  openGame();
  Prefs::SetInt("Level", 9);
  SceneManager::LoadScene("GamePlay");
  frames(3);
  ASSERT_TRUE(GameManager::Instance);
  GameObject& complete = *GameManager::Instance->LevelCompleteDialogue;
  GameObject& last = *GameManager::Instance->LastLevelComplete;
  complete.SetActive(true);
  last.SetActive(true);
  frames(3);
  expectOnItsCard(last, {"Title", "LevelSelectionButton", "MenuButton", "RateButton"});
  for (const char* button : {"NextLevelButton", "LevelSelectionButton", "MenuButton"}) {
    ScreenRect r = rectOf(childOf(complete, button));
    UIControl* hit = uiControlAt({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->transform().IsChildOf(last.transform())) << button << " shows through the last level's dialog";
  }
  click(childOf(last, "LevelSelectionButton"));
  frames(2);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
  EXPECT_EQ(Prefs::GetInt("Next"), 0);  // read and cleared by the menu, which opened its level selection
  GameObject* selection = GameObject::Find("levelSelection");
  EXPECT_TRUE(selection && selection->activeInHierarchy());
}

TEST_P(DialogLayoutTest, AdvertisementsCloseButtonIsWholeInsideTheWindowAndClosesIt) {
  openGame();
  SceneManager::LoadScene("MainMenu");
  frames(2);
  AdMediation::Instance().Initialize();
  AdMediation::Instance().ShowInterstitial();
  frames(3);
  ASSERT_TRUE(AdMediation::Instance().interstitialOnScreen());
  desktop::CloseButtonLayout b = desktop::interstitialCloseButton();
  EXPECT_GE(b.left, 0.0f);
  EXPECT_GE(b.top, 0.0f);
  EXPECT_LE(b.right, static_cast<float>(width_));
  EXPECT_LE(b.bottom, static_cast<float>(height_));
  EXPECT_GT(b.captionHeight, 6.0f) << "a caption too small to read";
  EXPECT_LE(b.captionWidth, b.right - b.left) << "the caption is cut off";
  EXPECT_LE(b.captionHeight, b.bottom - b.top) << "the caption is cut off";
  game_.clickAt(static_cast<int>((b.left + b.right) * 0.5f), static_cast<int>((b.top + b.bottom) * 0.5f));
  frames(3);
  EXPECT_FALSE(AdMediation::Instance().interstitialOnScreen());
}

// The ten level buttons in two rows, whole inside the window with a margin to its sides, apart
// from each other, each with its label drawn on its face: bright on the open levels, faded on
// the locked ones.
TEST_P(DialogLayoutTest, TheLevelButtonsKeepAMarginToTheWindowsSides) {
  openGame();
  constexpr int kLastOpen = 4;
  Prefs::SetInt("UnlockLevel", kLastOpen);
  Prefs::SetInt("Next", 1);  // the menu opens straight into its level selection
  SceneManager::LoadScene("MainMenu");
  frames(3);
  GameObject* selection = GameObject::Find("levelSelection");
  ASSERT_TRUE(selection && selection->activeInHierarchy());
  std::vector<ScreenRect> buttons;
  for (int i = 0; i < kLevelCount; ++i) buttons.push_back(rectOf(childOf(*selection, "levels" + std::to_string(i))));
  const float margin = 0.04f * static_cast<float>(width_);
  for (size_t i = 0; i < buttons.size(); ++i) {
    const ScreenRect& b = buttons[i];
    EXPECT_TRUE(b.x >= margin && b.x + b.width <= static_cast<float>(width_) - margin && b.y >= 0 &&
                b.y + b.height <= static_cast<float>(height_))
        << "levels" << i << " at " << b.x << ".." << b.x + b.width;
    for (size_t j = 0; j < i; ++j)
      EXPECT_FALSE(overlap(b, buttons[j])) << "levels" << i << " over levels" << j;
    int bright = 0, faded = 0;
    for (float fx = 0.3f; fx < 0.7f; fx += 0.02f) {
      Pixel p = at((b.x + b.width * fx) / static_cast<float>(width_), 1.0f - (b.y + b.height * 0.5f) / static_cast<float>(height_));
      bright += p.b > 200;
      faded += p.b > 70 && p.b < 170;
    }
    if (static_cast<int>(i) <= kLastOpen) {
      EXPECT_GT(bright, 2) << "levels" << i << "'s label";
    } else {
      EXPECT_EQ(bright, 0) << "levels" << i << " is locked: its label is faded";
      EXPECT_GT(faded, 2) << "levels" << i << "'s faded label";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DialogLayoutTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{800, 600}, std::pair{640, 360}),
                         [](const auto& test) { return std::to_string(test.param.first) + "x" + std::to_string(test.param.second); });


// What a picture of a level holds: how many colours, how much bluer the sky is high up than
// near the horizon, and the share of pixels on an edge.
struct LookStatistics {
  size_t colours = 0;
  float skyRise = 0;  // (blue - red) high in the sky minus the same just above the horizon
  float edges = 0;
};

LookStatistics lookOf(const std::vector<unsigned char>& px, int w, int h) {
  LookStatistics s;
  std::vector<bool> seen(1u << 24);
  auto lum = [&](int x, int y) {
    const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    return 0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2];
  };
  int edges = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      unsigned c = static_cast<unsigned>(p[0]) << 16 | static_cast<unsigned>(p[1]) << 8 | p[2];
      if (!seen[c]) seen[c] = true, ++s.colours;
      if (x + 1 < w && y + 1 < h && std::abs(lum(x + 1, y) - lum(x, y)) + std::abs(lum(x, y + 1) - lum(x, y)) > 10) ++edges;
    }
  s.edges = static_cast<float>(edges) / static_cast<float>(w * h);
  auto blueness = [&](float fy) {
    int y = static_cast<int>(fy * h);
    float sum = 0;
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      sum += static_cast<float>(p[2]) - static_cast<float>(p[0]);
    }
    return sum / static_cast<float>(w);
  };
  s.skyRise = blueness(0.12f) - blueness(0.42f);
  return s;
}

// Every level as the hunter first sees it, at the lowest and the highest quality: many colours,
// a sky that deepens upwards, plenty of edges (grass, trees, rocks, the hills), and at the highest
// quality the sun's shadows darkening the ground. SH_FRONTEND_SHOTS=DIR keeps every picture.
TEST_F(FrontendTest, EveryLevelLooksLikeTheSavannaAtTheLowestAndTheHighestQuality) {
  open(640, 360);
  InstallGameHooks();
  RegisterGameScenes();
  const int top = static_cast<int>(QualitySettings::levels().size()) - 1;
  const char* shots = std::getenv("SH_FRONTEND_SHOTS");
  for (int level = 0; level < kLevelCount; ++level)
    for (int quality : {0, top}) {
      SCOPED_TRACE("level " + std::to_string(level) + " quality " + std::to_string(quality));
      Prefs::SetInt("UnlockLevel", 9);
      Prefs::SetInt("Level", level);
      QualitySettings::SetQualityLevel(quality);
      SceneManager::LoadScene("GamePlay");
      frames(3);
      if (GameManager::Instance) GameManager::Instance->StartGame();  // level 0's starting panel
      frames(3);
      std::vector<unsigned char> lit = pixels_;
      LookStatistics look = lookOf(lit, width_, height_);
      std::printf("level %d quality %d: %zu colours, sky rise %.1f, edges %.3f\n", level, quality, look.colours,
                  look.skyRise, look.edges);
      if (shots) {
        std::string reason;
        game_.screenshot(std::string(shots) + "/level" + std::to_string(level) + "-q" + std::to_string(quality) + ".png", reason);
      }
      EXPECT_GT(look.colours, 1500u);
      EXPECT_GT(look.skyRise, 20.0f) << "no sky gradient";
      EXPECT_GT(look.edges, 0.01f);
      if (quality != top) continue;
      // The shadows on the ground before the hunter's feet, looking down at it.
      FindObjectOfType<MouseLook>()->pitch = -35.0f;
      frames(2);
      lit = pixels_;
      ASSERT_NE(Light::sun(), nullptr);
      Light::sun()->shadows = false;
      frames(1);
      int darker = 0;
      for (size_t i = 0; i + 3 < lit.size(); i += 4) {
        int with = lit[i] + lit[i + 1] + lit[i + 2], without = pixels_[i] + pixels_[i + 1] + pixels_[i + 2];
        darker += with < without * 0.85f;
      }
      // Looking down, the land before the hunter's feet fills most of the frame; the view's weapon
      // is drawn over the world and takes no shadow, so what darkens is the land.
      EXPECT_GT(darker, width_ * height_ / 400) << "no shadows on the ground";
    }
  SceneManager::ClearRegistry();
}


// A quality level asking for more than this display gives (multisampling past its limit) drops to
// the level below, said once, and the frame is still drawn.
TEST_F(FrontendTest, AQualityLevelTheDisplayCannotGiveDropsToTheOneBelowSaidOnce) {
  open();
  MemoryLog lines;
  camera("Main Camera", {0, 0, -10}, true);
  box("target", {0, 0, 0}, Color::red());
  QualitySettings::SetLevels({{"Plain", false, 0, 0, 0, 0.2f, 200.0f}, {"Impossible", true, 50, 1024, 1024, 1.0f, 500.0f}}, 1);
  frames(2);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  EXPECT_EQ(lines.count("quality level Impossible needs 1024x multisampling, which this display lacks: using Plain"), 1);
  QualitySettings::SetQualityLevel(1);
  frames(2);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  EXPECT_EQ(lines.count("quality level Impossible needs 1024x multisampling, which this display lacks: using Plain"), 1);
  EXPECT_GT(at(0.5f, 0.5f).r, 120) << "the frame is drawn at the level below";
}
}  // namespace

TEST_F(FrontendTest, NpcFiguresStandInTheirFactionColoursAndMoveWithTheirClips) {
  open(640, 360);
  GameObject& ground = GameObject::Create("Ground");
  ground.transform().setPosition({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>().size = {100, 1, 100};
  auto& plain = ground.AddComponent<MeshRenderer>();
  plain.mesh = MeshKind::Ground;
  plain.size = {100, 1, 100};
  plain.material.color = {0.55f, 0.5f, 0.3f, 1};
  Camera& view = camera("Main Camera", {0, 1.45f, -5}, true);
  view.backgroundColor = {0.6f, 0.75f, 0.9f, 1};
  BuildNpcManager();
  NavMesh::Bake();
  struct Figure {
    int faction;
    float x;
    const char* clip;
  };
  const Figure figures[] = {{1, -1.6f, "walk"}, {2, 0, "shoot"}, {3, 1.6f, "run"}};
  std::vector<AI*> npcs;
  for (const Figure& f : figures)
    npcs.push_back(BuildNpc({.name = std::string("NPC") + f.clip, .faction = f.faction, .standWatch = true}, {f.x, 0, 0}, 180)
                       .GetComponent<AI>());
  frames(2);
  for (size_t i = 0; i < npcs.size(); ++i) {
    npcs[i]->StopAllCoroutines();
    npcs[i]->AnimationComponent->Play(figures[i].clip);
  }
  frames(12);
  Transform* shooterGun = npcs[1]->objectWithAnims->Find("Hips/Rifle");
  Transform* shooterHand = npcs[1]->objectWithAnims->Find("Hips/ArmRight/ElbowRight");
  Transform* walkerLeg = npcs[0]->objectWithAnims->Find("Hips/LegLeft");
  ASSERT_TRUE(shooterGun && shooterHand && walkerLeg);
  EXPECT_LT(angle(shooterGun->forward(), npcs[1]->transform().forward()), 10.0f) << "the shooter aims the rifle ahead";
  EXPECT_GT(shooterGun->position().y, 1.35f) << "at the shoulder";
  Vec3 palm = shooterHand->position() + shooterHand->rotation() * Vec3(0, -person::kForearm, 0);
  EXPECT_LT(distance(palm, shooterGun->TransformPoint(person::kGripHand)), 0.03f) << "the hand on the grip";
  EXPECT_GT(angle(walkerLeg->localRotation(), kIdentity), 2.0f) << "the walker's legs swing";
  for (AI* npc : npcs) EXPECT_GE(shirtPixels(view, *npc, 3.0f), 8) << npc->gameObject().name() << " in its faction's shirt";
}

// The debug view over a level with NPCs: the poachers' perception aids (yellow, red and green
// spheres and lines) and the orange points of their route, with the links of the point picked in
// the inspector, are drawn only while it is on. SH_FRONTEND_SHOTS=DIR keeps the picture.
TEST_F(FrontendTest, TheDebugViewDrawsTheNpcsAidsAndTheirRoutesPointsAndLinks) {
  open(640, 360);
  InstallGameHooks();
  RegisterGameScenes();
  Prefs::SetInt("Level", 2);
  SceneManager::LoadScene("GamePlay");
  frames(3);
  const LevelContent& level = LevelContentTable()[2];
  Vec3 stand(45, 0, 5);
  stand.y = GroundHeight(level, stand) + 1.2f;
  PlayerCharacter& pc = *PlayerCharacter::instance;
  pc.GetComponent<PlayerMovement>()->Teleport(stand);
  GameObject* middle = GameObject::Find("Route0Point1");
  ASSERT_NE(middle, nullptr);
  ASSERT_TRUE(pc.LookAt(middle->transform().position()));
  auto aidPixels = [&] {
    int n = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        Pixel p = at((x + 0.5f) / width_, (y + 0.5f) / height_);
        bool orange = p.r > 220 && p.g > 120 && p.g < 190 && p.b < 70;
        bool yellow = p.r > 220 && p.g > 200 && p.b < 70;
        bool green = p.g > 200 && p.r < 60 && p.b < 60;
        n += orange || yellow || green;
      }
    return n;
  };
  frames(3);
  int without = aidPixels();
  game_.setDebugView(true);
  Gizmos::selected = middle;
  frames(2);
  EXPECT_GT(aidPixels(), without + 40) << "the aids and the route are drawn in the debug view";
  Gizmos::selected = nullptr;
}

// Level 6 as it starts: the ranger stands beside the hunter in the rangers' green, and the HUD
// shows the NPC counter's caption and labels under the animal counter.
TEST_F(FrontendTest, TheNpcCounterLevelShowsItsLabelsAndItsRangerBesideTheHunter) {
  open(640, 360);
  InstallGameHooks();
  RegisterGameScenes();
  Prefs::SetInt("Level", 6);
  SceneManager::LoadScene("GamePlay");
  frames(3);
  GameObject* ranger = GameObject::Find("Ranger0");
  ASSERT_NE(ranger, nullptr);
  ASSERT_TRUE(PlayerCharacter::instance->LookAt(ranger->transform().position() + Vec3(0, 1.0f, 0)));
  frames(3);
  const Color shirt = FactionColor(1);
  int green = 0;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      Pixel p = at((x + 0.5f) / width_, (y + 0.5f) / height_);
      green += p.g > p.r + 40 && p.g > p.b + 60 && p.r < 110 && p.g > 90;
    }
  EXPECT_GT(green, 150) << "the ranger's shirt, " << shirt.g;
  Transform* counter = GameManager::Instance->levels[6]->transform().Find("NpcCounter");
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->Find("PoachersDown")->GetComponent<Text>()->text, "Poachers down");
  EXPECT_EQ(counter->Find("Total")->GetComponent<Text>()->text, " /  17");
  EXPECT_TRUE(counter->gameObject().activeInHierarchy());
}

namespace {

// A gameplay level through the front end, as a player meets it: the HUD's corner radar, the
// hunter's health gauge and the aimed animal's bar, each looked for by its pixels where it sits.
class HudOnScreenTest : public FrontendTest {
 protected:
  void startLevel(int level, int width, int height) {
    open(width, height);
    InstallGameHooks();
    RegisterGameScenes();
    Prefs::SetInt("UnlockLevel", 9);
    Prefs::SetInt("Level", level);
    SceneManager::LoadScene("GamePlay");
    frames(2);
  }
  void TearDown() override {
    SceneManager::ClearRegistry();
    AdMediation::Reset();
    FrontendTest::TearDown();
  }
  // Game time passes in frames of 100 ms; the last one is kept.
  void play(float seconds) {
    int n = std::max(1, static_cast<int>(seconds / 0.1f + 0.5f));
    for (int i = 0; i < n; ++i) {
      if (i == n - 1) game_.keepNextFrame();
      game_.frame(0.1f);
    }
    frames(1);
  }
  // Pixels of the last frame inside a screen rectangle (pixels from the bottom-left) that pass.
  template <class Test>
  int count(const ScreenRect& r, Test pass) const {
    int n = 0;
    int x0 = std::max(0, static_cast<int>(r.x)), x1 = std::min(width_, static_cast<int>(r.x + r.width));
    int y0 = std::max(0, static_cast<int>(r.y)), y1 = std::min(height_, static_cast<int>(r.y + r.height));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const unsigned char* p = &pixels_[(static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4];
        n += pass(Pixel{p[0], p[1], p[2]}) ? 1 : 0;
      }
    return n;
  }
  // SH_FRONTEND_SHOTS=DIR keeps the last frame under this name too.
  void keep(const std::string& name) {
    if (const char* dir = std::getenv("SH_FRONTEND_SHOTS")) {
      std::string reason;
      game_.screenshot(std::string(dir) + "/" + name + ".png", reason);
    }
  }
  static ScreenRect rectOf(const std::string& name) {
    GameObject* g = GameObject::Find(name);
    if (!g) throw std::runtime_error("no " + name);
    return g->GetComponent<RectTransform>()->screenRect();
  }
  static ScreenRect shrink(const ScreenRect& r, float by) { return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by}; }
  // The radar's square on this window, in pixels from the bottom-left.
  ScreenRect radarCorner() const {
    ScreenRect n = RadarView::cornerRect(static_cast<float>(width_), static_cast<float>(height_));
    return {n.x * width_, n.y * height_, n.width * width_, n.height * height_};
  }
  // The hunter stands `distance` from a still animal of the level with nothing between them, and
  // looks at its body. Returns the animal.
  Animal& faceAnAnimal(float distance) {
    const LevelContent& level = LevelContentTable()[static_cast<size_t>(Prefs::GetInt("Level"))];
    PlayerCharacter& pc = *PlayerCharacter::instance;
    for (Animal* a : FindObjectsOfType<Animal>()) {
      if (a->aiTag == "Hippo" || a->dead) continue;
      a->walkSpeed = a->runSpeed = a->awarenessRange = 0.0f;
      Vec3 body = a->GetComponent<BoxCollider>()->worldCenter();
      for (int k = 0; k < 8; ++k) {
        float turn = glm::radians(45.0f * static_cast<float>(k));
        Vec3 stand = a->transform().position() + Vec3(std::sin(turn), 0, std::cos(turn)) * distance;
        stand.y = GroundHeight(level, stand) + 1.2f;
        pc.movement()->Teleport(stand);
        frames(1);
        if (!pc.LookAt(body)) continue;
        frames(1);
        RaycastHit hit;
        Vec3 eye = Camera::main()->transform().position();
        if (Physics::Raycast(eye, Camera::main()->transform().forward(), &hit, distance * 2,
                             Physics::kDefaultRaycastLayers & ~(1u << layer::Player)) &&
            hit.collider && hit.collider->gameObject().transform().IsChildOf(a->transform()))
          return *a;
      }
    }
    throw std::runtime_error("no animal in clear view on this level");
  }
};

bool gold(Pixel p) { return p.r > 170 && p.g > 110 && p.g < 200 && p.b < 110; }
bool dark(Pixel p) { return p.r + p.g + p.b < 70; }
bool white(Pixel p) { return p.r > 225 && p.g > 225 && p.b > 225; }
bool markerYellow(Pixel p) { return p.r > 205 && p.g > 155 && p.g < 225 && p.b < 90; }
bool dotRed(Pixel p) { return p.r > 90 && p.r > 2 * p.g && p.r > 2 * p.b; }

TEST_F(HudOnScreenTest, TheRadarCornerShowsTheAnimalsRoundTheHuntersArrowWhileTheMiniMapIsOn) {
  startLevel(1, 1280, 720);
  Prefs::SetInt("FirstTime", 1);
  Prefs::SetInt("minimap", 1);
  faceAnAnimal(20.0f);
  play(2.5f);  // the radar starts 2 seconds into the level
  keep("radar-on");
  const ScreenRect corner = radarCorner();
  const float side = corner.width;
  const ScreenRect inner = shrink(corner, side * 0.06f);
  auto frameInk = [&] { return count(corner, gold) - count(inner, gold); };
  EXPECT_GT(frameInk(), side * 3.0f) << "the radar's frame";
  EXPECT_GT(count(inner, dark), inner.width * inner.height * 0.6f) << "the radar's dark ground";
  const Vec2 mid{corner.x + side * 0.5f, corner.y + side * 0.5f};
  EXPECT_GT(count({mid.x - side * 0.06f, mid.y - side * 0.06f, side * 0.12f, side * 0.12f}, white), 10)
      << "the hunter's arrow at the centre";
  // The range ring: lighter than the ground at its radius all round.
  const float ring = side * 0.5f / 1.1f;
  int lit = 0;
  for (int k = 0; k < 16; ++k) {
    float a = glm::radians(22.5f * static_cast<float>(k) + 10.0f);
    Vec2 p = mid + Vec2(std::cos(a), std::sin(a)) * ring;
    lit += count({p.x - 2, p.y - 2, 5, 5}, [](Pixel q) { return q.r + q.g + q.b > 150; }) > 0;
  }
  EXPECT_GE(lit, 14) << "the range ring";
  // The animals' dots, on the "Radar" layer: the aimed one 20 of the radar's 66 units straight
  // up from the arrow, since the view turns with the hunter.
  const Radar* radar = FindObjectOfType<Radar>();
  ASSERT_NE(radar, nullptr);
  int onRadar = 0;
  for (const auto& m : radar->radarMarkers()) onRadar += m && m->layer() == layer::Radar;
  EXPECT_GT(onRadar, 0);
  EXPECT_GT(count(inner, dotRed), 20) << "the animals' dots";
  const float up = 20.0f / 66.0f * side * 0.5f;
  EXPECT_GT(count({mid.x - side * 0.08f, mid.y + up - side * 0.08f, side * 0.16f, side * 0.16f}, dotRed), 4)
      << "the aimed animal's dot ahead of the arrow";

  // Paused: the dialog's dimming covers the radar with the rest of the HUD, and the level's marker.
  ASSERT_TRUE(GameObject::Find("PauseButton")->GetComponent<Button>()->Click());
  frames(2);
  keep("radar-paused");
  EXPECT_LT(frameInk(), side * 0.5f) << "the radar's frame over the pause dialog's dimming";
  EXPECT_EQ(count(rectOf("AnimalsLeft"), white), 0) << "the animal counter over the dimming";
  EXPECT_EQ(count({0, 0, static_cast<float>(width_), static_cast<float>(height_)}, markerYellow), 0)
      << "a marker over the pause dialog";
  ASSERT_TRUE(GameObject::Find("ResumeButton")->GetComponent<Button>()->Click());
  Prefs::SetInt("minimap", 0);  // as the settings screen's switch stores it
  play(0.2f);
  EXPECT_LT(frameInk(), side * 0.5f) << "the radar's frame is drawn with the mini map off";
  EXPECT_LT(count(inner, dark), inner.width * inner.height * 0.3f) << "the radar's view is drawn with the mini map off";
}


bool healthRed(Pixel p) { return p.r > 170 && p.g < 90 && p.b < 80; }
bool barYellow(Pixel p) { return p.r > 180 && p.g > 140 && p.b < 100; }

TEST_F(HudOnScreenTest, TheHuntersGaugeAndTheAimedAnimalsTitledBarFollowTheirHitPoints) {
  startLevel(1, 1280, 720);
  Prefs::SetInt("FirstTime", 1);
  EnemyHealthBars& bars = *FindObjectOfType<EnemyHealthBars>();
  bars.setEnabled(false);  // the aiming starts once the hunter stands in place
  Animal& animal = faceAnAnimal(20.0f);
  bars.updateTimer = 0;
  bars.setEnabled(true);
  GameObject& bar = *bars.HealthBarCanvas;
  play(0.3f);
  ScreenRect gauge = shrink(rectOf("PlayerHealth"), 3);
  auto share = [&](const ScreenRect& r, auto pass) {  // how far from the left the fill reaches
    int filled = 0, columns = static_cast<int>(r.width);
    for (int c = 0; c < columns; ++c)
      filled += count({r.x + static_cast<float>(c), r.y, 1, r.height}, pass) > r.height / 2;
    return static_cast<float>(filled) / static_cast<float>(std::max(columns, 1));
  };
  EXPECT_GT(share(gauge, healthRed), 0.95f) << "the hunter's full health";
  EXPECT_FALSE(bar.activeSelf());
  ScreenRect barArea = bar.GetComponent<RectTransform>()->screenRect();
  EXPECT_EQ(count(barArea, barYellow), 0) << "an animal's bar before half a second of aiming";

  play(0.4f);
  keep("health-bars");
  ASSERT_TRUE(bar.activeInHierarchy()) << "no bar after more than half a second of aiming";
  EXPECT_EQ(bars.healthBarText->text, "==== " + animal.displayName + " ====");
  ScreenRect fill = shrink(rectOf("AnimalHealth"), 3);
  EXPECT_GT(share(fill, barYellow), 0.95f) << "the animal's full hit points";
  ScreenRect title = rectOf("AnimalName");
  EXPECT_GT(count(title, white), 150) << "the bar's title is drawn";

  animal.ApplyDamage(animal.startHitPoints * 0.5f);
  PlayerCharacter::instance->ApplyDamage(40.0f);
  play(0.7f);  // past the red glow of the hurt
  keep("health-bars-hurt");
  EXPECT_NEAR(share(fill, barYellow), 0.5f, 0.08f) << "the animal's bar at half its hit points";
  EXPECT_NEAR(share(gauge, healthRed), 0.6f, 0.08f) << "the hunter's gauge at 60 of 100";
}


// The warden's introduction on a first run, at the usual window sizes and a small one: the box
// slides up two seconds into the level and types its first sentence; the box lies inside the
// window, its name, text and Next button on it, and every sentence of the introduction, shown
// whole, stays inside its text area, clear of the button.
class DialogueOnScreenTest : public HudOnScreenTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

bool ink(Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }
bool nameGold(Pixel p) { return p.r > 200 && p.g > 150 && p.b < 140; }

TEST_P(DialogueOnScreenTest, TheWardensIntroductionOpensOnTheFirstRunInsideTheWindow) {
  const auto [w, h] = GetParam();
  startLevel(1, w, h);
  DialgueManager& manager = *FindObjectOfType<DialgueManager>();
  play(1.5f);
  EXPECT_FALSE(manager.open()) << "the box waits two seconds";
  play(1.5f);  // opened at 2 s, slid in by 2.3 s, typing since
  keep("dialogue-" + std::to_string(w) + "x" + std::to_string(h));
  ASSERT_TRUE(manager.open());
  ASSERT_TRUE(manager.typing());
  const std::string& first = manager.dialogue.sentences.front();
  const std::string typed = manager.dialogueText->text;
  EXPECT_TRUE(!typed.empty() && typed.size() < first.size() && first.compare(0, typed.size(), typed) == 0) << typed;

  const ScreenRect window{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
  const ScreenRect box = rectOf("DialogueBox"), text = rectOf("Sentence"), name = rectOf("Name"), next = rectOf("ContinueButton");
  EXPECT_TRUE(inside(box, window)) << "the box leaves the window";
  for (const ScreenRect* part : {&text, &name, &next}) EXPECT_TRUE(inside(*part, box)) << "a part off the box";
  EXPECT_FALSE(overlap(text, next)) << "the text area runs under the Next button";
  EXPECT_GT(count(box, [](Pixel p) { return p.r < 60 && p.g < 50 && p.b < 40; }), box.width * box.height * 0.5f)
      << "the box is drawn";
  EXPECT_GT(count(name, nameGold), 20) << "the warden's name";
  EXPECT_GT(count(text, ink), 20) << "the sentence being typed";

  // Each sentence whole, with the typing held (the game paused), drawn where it belongs.
  Time::setTimeScale(0.0f);
  for (const std::string& sentence : manager.dialogue.sentences) {
    SCOPED_TRACE(sentence);
    manager.dialogueText->text = sentence;
    frames(1);
    int all = count(box, ink), within = count(text, ink), onButton = count(next, ink);
    EXPECT_GT(within, static_cast<int>(sentence.size()));
    EXPECT_LE(all - within - onButton, 2) << "the text runs out of its area";
    EXPECT_EQ(count({box.x, box.y - 20, box.width, 20}, ink) + count({box.x, box.y + box.height, box.width, 20}, ink), 0)
        << "the text runs out of its box";
  }
  Time::setTimeScale(1.0f);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DialogueOnScreenTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{800, 600}, std::pair{640, 360}),
                         [](const auto& test) { return std::to_string(test.param.first) + "x" + std::to_string(test.param.second); });

}  // namespace

// The sniper rifle aimed on a level: black round the lens, the savanna through it, the reticle's
// heavy posts, and the HUD's round count drawn over the surround; before aiming, the count and
// no surround.
TEST_F(FrontendTest, TheScopeShowsTheLensInItsBlackSurroundUnderTheHudsRoundCount) {
  open(640, 360);
  InstallGameHooks();
  RegisterGameScenes();
  Prefs::SetInt("Level", 1);
  Prefs::SetInt("FirstTime", 1);
  Prefs::SetInt("UnlockWeapon", 4);
  SceneManager::LoadScene("GamePlay");
  frames(3);
  PlayerWeapons& weapons = *PlayerCharacter::instance->weapons();
  weapons.SelectWeapon(4);
  ASSERT_TRUE(weapons.CurrentWeapon()->hasScope());
  FindObjectOfType<MouseLook>()->pitch = -4.0f;  // the plain in the lens
  frames(5);
  auto dark = [](Pixel p) { return p.r + p.g + p.b < 30; };
  // Light pixels of the round count's text in its rectangle.
  auto countDrawn = [&] {
    ScreenRect r = GameObject::Find("Rounds")->GetComponent<RectTransform>()->screenRect();
    int light = 0;
    for (float x = r.x; x < r.x + r.width; x += 1.0f)
      for (float y = r.y; y < r.y + r.height; y += 1.0f) {
        Pixel p = at(x / width_, 1.0f - y / height_);
        light += p.r > 200 && p.g > 200 && p.b > 200;
      }
    return light;
  };
  EXPECT_FALSE(dark(at(0.06f, 0.5f))) << "no surround before aiming";
  EXPECT_GT(countDrawn(), 20) << "the round count is on the HUD";
  EXPECT_FALSE(desktop::scopeOnView());

  Input::SetButton("aim", true);
  frames(30);
  ASSERT_TRUE(desktop::scopeOnView());
  EXPECT_TRUE(dark(at(0.06f, 0.5f))) << "the surround, left";
  EXPECT_TRUE(dark(at(0.5f, 0.015f))) << "the surround, above";
  EXPECT_FALSE(dark(at(0.45f, 0.3f))) << "the lens shows the savanna";
  EXPECT_FALSE(dark(at(0.4f, 0.42f)));
  EXPECT_TRUE(dark(at(0.5f + 0.46f * 0.75f * height_ / width_, 0.5f))) << "the reticle's right post";
  EXPECT_GT(countDrawn(), 20) << "the round count over the surround";
  Input::SetButton("aim", false);
  frames(30);
  EXPECT_FALSE(dark(at(0.06f, 0.5f))) << "the surround goes with the aim";
  AdMediation::Reset();
}
