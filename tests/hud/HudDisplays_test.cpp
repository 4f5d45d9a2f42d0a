/*
 * Drives three HUD components through engine frames and checks what the player would see: a
 * waypoint marker, an enemy health bar and a tally picture. The waypoint and picture tests walk a
 * table of cases and reset the engine for each row, so one row's objects cannot affect the next.
 * The health bar tests share a fixture that builds one small scene, then steer it by turning the
 * view and letting game time pass. Time limits are checked from both sides, with one reading just
 * before the limit and one just after.
 */
#include "engine/EngineFixture.h"
#include "hud/EnemyHealthBars.h"
#include "hud/HUDWypoint.h"
#include "hud/TotalKilledImages.h"
#include "platform/animals/Animal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/ui/Canvas.h"

using namespace sh;

namespace {

// The rotation stays at its default, which the cases below treat as looking along +z: a target at
// z = 10 is in front and one at z = -10 is behind.
GameObject& viewAt(const Vec3& p) {
  GameObject& g = GameObject::Create("View");
  g.transform().setPosition(p);
  g.AddComponent<Camera>();
  return g;
}

TEST(HudWaypointTest, MarkerShowsOnlyForTargetsInFrontOfTheView) {
  struct Case {
    Vec3 target;
    bool shown;
  };
  // Only the side of the view's plane counts, not the angle. {5, 0, 0} lies exactly on the plane
  // and is hidden, while {3, 1, 0.5} is about 81 degrees off the axis and still shown.
  for (const Case& c : {Case{{0, 0, 10}, true}, Case{{5, 0, 0}, false}, Case{{0, 0, -10}, false}, Case{{3, 1, 0.5f}, true}}) {
    Engine::reset();
    GameObject& view = viewAt({0, 0, 0});
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<RectTransform>().Fill();
    GameObject& target = GameObject::Create("Goal");
    target.transform().setPosition(c.target);
    HUDWypoint& w = view.AddComponent<HUDWypoint>();
    w.hud = &canvas;
    w.target = &target;
    // The prefab is a factory that the component runs itself, so the marker is read back through
    // marker() after a frame.
    w.HudMarker = Prefab("Marker", []() -> GameObject& {
      GameObject& m = GameObject::Create("Marker");
      m.AddComponent<RectTransform>();
      m.AddComponent<Image>();
      return m;
    });
    Engine::get().frame(1.0f / 60);
    ASSERT_NE(w.marker(), nullptr);
    // A hidden marker only has its image disabled; the object still exists and stays under the
    // canvas in every case.
    EXPECT_EQ(w.marker()->GetComponent<Image>()->enabled(), c.shown) << c.target.x << " " << c.target.z;
    EXPECT_EQ(w.marker()->transform().parent(), &canvas.transform());
  }
  Engine::reset();
}

class EnemyHealthBarsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine::get().beginConstruction();  // as a scene builder: colliders take their sizes
    // The eye is at height 1, the middle of the zebra's box, which spans y 0 to 2 and starts at z
    // = 5. A level look along +z therefore hits it.
    view = &viewAt({0, 1, 0});
    animal = &GameObject::Create("Zebra");
    animal->setTag("Flesh");
    animal->transform().setPosition({0, 0, 6});
    Animal& a = animal->AddComponent<Animal>();
    a.displayName = "Zebra";
    a.startHitPoints = a.hitPoints = 80;
    // Zero speeds keep the animal on the line of aim, and removeDelay is set far beyond the game
    // time that these tests run.
    a.walkSpeed = a.runSpeed = 0;
    a.removeDelay = 1000;
    BoxCollider& box = animal->AddComponent<BoxCollider>();
    box.size = {2, 2, 2};
    box.center = {0, 1, 0};
    GameObject& wall = GameObject::Create("Wall");
    // The wall's near face is at x = 5.5 and it spans y -1 to 3, so a level look along +x meets
    // it.
    wall.transform().setPosition({6, 1, 0});
    wall.AddComponent<BoxCollider>().size = {1, 4, 4};
    bar = &GameObject::Create("Bar");
    GameObject& hud = GameObject::Create("HUD");
    bars = &hud.AddComponent<EnemyHealthBars>();
    bars->PlayerCamera = view->GetComponent<Camera>();
    bars->PelmoraAITag = "Flesh";
    bars->HealthBarCanvas = bar;
    bars->healthBarSlider = &bar->AddComponent<Slider>();
    bars->healthBarText = &bar->AddComponent<Text>();
    Engine::get().endConstruction();
  }
  void look(const Vec3& direction) { view->transform().setRotation(lookRotation(direction)); }
  GameObject* view = nullptr;
  GameObject* animal = nullptr;
  GameObject* bar = nullptr;
  EnemyHealthBars* bars = nullptr;
};

TEST_F(EnemyHealthBarsTest, BarAppearsAfterHalfASecondOfAimingAndIsTitledWithTheName) {
  look({0, 0, 1});
  // 0.45 s falls just short of the half second; the next 0.2 s brings the aim to 0.65 s.
  seconds(0.45f);
  EXPECT_FALSE(bar->activeSelf());
  seconds(0.2f);
  EXPECT_TRUE(bar->activeSelf());
  EXPECT_EQ(bars->healthBarText->text, "==== Zebra ====");
  EXPECT_FLOAT_EQ(bars->healthBarSlider->maxValue(), 80);
  EXPECT_FLOAT_EQ(bars->healthBarSlider->value(), 80);
}

// A run that shows nothing (the headless autoplay) casts no aim ray for the bar; once something
// shows the world again, the bar answers the aim as ever.
TEST_F(EnemyHealthBarsTest, NothingShowingNoBarIsWorkedOutUntilSomethingShowsAgain) {
  look({0, 0, 1});
  // Switched off by hand, so that an inactive bar after the two seconds means nothing switched it
  // on.
  bar->SetActive(false);
  Engine::get().setPresenting(false);
  seconds(2.0f);
  EXPECT_FALSE(bar->activeSelf());
  EXPECT_EQ(bars->target(), nullptr);
  Engine::get().setPresenting(true);
  seconds(0.7f);
  EXPECT_TRUE(bar->activeSelf());
  EXPECT_EQ(bars->target(), animal);
}

TEST_F(EnemyHealthBarsTest, SkyKeepsTheBarAndAWallDropsItAfterTheLookAwayTime) {
  look({0, 0, 1});
  seconds(0.7f);
  ASSERT_TRUE(bar->activeSelf());
  look({0, 1, 0.2f});  // the sky: nothing within reach
  // Far longer than the look-away time of about 5 s, which shows that aiming at nothing does not
  // start that countdown.
  seconds(20);
  EXPECT_TRUE(bar->activeSelf());
  look({1, 0, 0});  // the wall
  // 4.8 s and then 5.2 s in total put the drop at about five seconds on the wall.
  seconds(4.8f);
  EXPECT_TRUE(bar->activeSelf());
  seconds(0.4f);
  EXPECT_FALSE(bar->activeSelf());
  EXPECT_EQ(bars->target(), nullptr);
}

TEST_F(EnemyHealthBarsTest, EachDeathFreezesTheBarForASecond) {
  look({0, 0, 1});
  Animal* a = animal->GetComponent<Animal>();
  // The second round proves that the freeze ends completely: the same animal gets its points back,
  // the bar returns after a new aim, and a second death freezes it again.
  for (int death = 0; death < 2; ++death) {
    a->hitPoints = 80;
    seconds(1.2f);
    ASSERT_TRUE(bar->activeSelf()) << "death " << death;
    a->hitPoints = -5;
    frames(1);
    EXPECT_TRUE(bars->dying());
    a->hitPoints = 40;  // the bar does not follow while frozen
    // Together with the single frame above this is still under one second; the 0.2 s that follows
    // passes it.
    seconds(0.9f);
    EXPECT_TRUE(bar->activeSelf());
    EXPECT_FLOAT_EQ(bars->healthBarSlider->value(), 0);  // the death's value, held at the bar's minimum
    seconds(0.2f);
    EXPECT_FALSE(bar->activeSelf()) << "death " << death;
    EXPECT_FALSE(bars->dying());
  }
}

TEST(TotalKilledImagesTest, PictureByLevelAndTheScenesPictureOutsideTheTable) {
  struct Case {
    int level;
    std::string picture;
  };
  // Levels share pictures unevenly: 0 and 2 give p0, 3 gives p1, 6 gives p2 and 7 gives p3. Levels
  // 8 and -1 have no entry and must leave the sprite as it was.
  for (const Case& c : {Case{0, "p0"}, Case{2, "p0"}, Case{3, "p1"}, Case{6, "p2"}, Case{7, "p3"}, Case{8, "scene"},
                        Case{-1, "scene"}}) {
    Engine::reset();
    Prefs::UseMemory();
    // Stored before the component exists, so the level is in place whenever the component reads
    // it.
    Prefs::SetInt("Level", c.level);
    GameObject& g = GameObject::Create("Tally");
    g.AddComponent<Image>().sprite = "scene";
    g.AddComponent<TotalKilledImages>().totalKilled = {"p0", "p1", "p2", "p3"};
    Engine::get().frame(1.0f / 60);
    EXPECT_EQ(g.GetComponent<Image>()->sprite, c.picture) << "level " << c.level;
  }
  Engine::reset();
}

}  // namespace
