/*
 * Checks the UI controls by driving them from code: values are set, clicks are made with Click(),
 * and handlers record what reached them. Controls are built under a canvas with the helpers of
 * UiTest, and their rectangles are laid out in units of a 1280 by 720 reference screen and scaled
 * to the current resolution. Bound calls find their method by name through reflection, which is
 * why the small Dialogs component is registered. The resolution is shared static state, so it is
 * put back after each test.
 */
#include "engine/EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Controls.h"

using namespace sh;

namespace {

// A dialog button handler as the game binds them: ClickEvents(int).
class Dialogs : public Component {
 public:
  // The arguments received, in call order, so a test can tell which calls ran and how often.
  std::vector<int> clicks;
  void ClickEvents(int name) { clicks.push_back(name); }
  // Throws as a handler with an unset reference would, to show that one failure does not stop the
  // others.
  void Fail() { throw MissingReference("unset panel"); }
};
// AddCall looks methods up by these strings, so a method left out here could not be bound.
SH_REFLECT(Dialogs) {
  cls.method("ClickEvents", &Dialogs::ClickEvents);
  cls.method("Fail", &Dialogs::Fail);
}

class UiTest : public EngineTest {
 protected:
  // Some tests change the resolution. It is restored before the base class tears down, so the next
  // test again starts from scale 1.
  void TearDown() override {
    Screen::SetResolution(1280, 720);
    EngineTest::TearDown();
  }
  // The root rectangle fills the canvas, so the anchors of its children are fractions of the whole
  // screen.
  GameObject& canvas() {
    auto& g = GameObject::Create("Canvas");
    g.AddComponent<Canvas>();
    g.AddComponent<RectTransform>().Fill();
    return g;
  }
  // Places the rectangle first and then adds the control. The anchor is a fraction of the parent,
  // from (0, 0) at the bottom left to (1, 1) at the top right; position and size are in reference
  // units.
  template <class T>
  T& control(GameObject& parent, const std::string& name, Vec2 anchor = {0.5f, 0.5f}, Vec2 pos = {0, 0},
             Vec2 size = {100, 40}) {
    auto& g = GameObject::Create(name, &parent.transform());
    g.AddComponent<RectTransform>().Place(anchor, pos, size);
    return g.AddComponent<T>();
  }
};

TEST_F(UiTest, SliderKeepsItsValueInRange) {
  auto& s = control<Slider>(canvas(), "music");
  std::vector<float> seen;
  // Added before the range is changed, so the list also shows that widening the range does not
  // call the handler while the value stays put.
  s.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  s.setMaxValue(100);
  struct Case { float set, expect; };
  // Each case differs from the value before it, so each must notify once. Infinity clamps to the
  // maximum like any large number, while NaN, which compares with nothing, falls to the minimum.
  for (Case c : {Case{50, 50}, Case{150, 100}, Case{-3, 0}, Case{INFINITY, 100}, Case{NAN, 0}}) {
    s.setValue(c.set);
    EXPECT_FLOAT_EQ(s.value(), c.expect) << c.set;
  }
  EXPECT_EQ(seen, (std::vector<float>{50, 100, 0, 100, 0}));
  s.setValue(0);
  EXPECT_EQ(seen.size(), 5u) << "no change, no handler";

  s.setWholeNumbers(true);
  s.setValue(41.6f);
  EXPECT_FLOAT_EQ(s.value(), 42);
  s.setMaxValue(10);
  EXPECT_FLOAT_EQ(s.value(), 10) << "shrinking the range moves the value in";
  // The range was 0 to 10, so a minimum of 20 would turn it round. The ends become 10 and 20, and
  // the value 10 is still inside.
  s.setMinValue(20);
  EXPECT_FLOAT_EQ(s.minValue(), 10) << "swapped ends are put in order";
  EXPECT_FLOAT_EQ(s.maxValue(), 20);

  // The console and inspector write through the same rule.
  Reflection::find("Slider")->findField("value")->set(s, Value(99.0f));
  EXPECT_FLOAT_EQ(s.value(), 20);
}

TEST_F(UiTest, ButtonRunsHandlersAndBoundCallsOnlyWhenClickable) {
  auto& root = canvas();
  auto& owner = GameObject::Create("GameManager").AddComponent<Dialogs>();
  auto& b = control<Button>(root, "next");
  int plain = 0;
  b.onClick.AddListener([&] { ++plain; });
  EXPECT_TRUE(b.onClick.AddCall(owner, "ClickEvents", Value(6)));
  // The argument's type is checked when the call is bound, so a text for an int parameter is
  // refused here and not at the click.
  EXPECT_FALSE(b.onClick.AddCall(owner, "ClickEvents", Value(std::string("six"))));
  EXPECT_FALSE(b.onClick.AddCall(owner, "Missing"));
  EXPECT_EQ(log().count("control on GameManager: no method Missing() on Dialogs"), 1);

  EXPECT_TRUE(b.Click());
  EXPECT_EQ(owner.clicks, std::vector<int>{6});
  EXPECT_EQ(plain, 1);

  // Three states follow in which the button is tested: not interactable, on an inactive canvas,
  // and back to normal. Neither of the first two may reach the bound call, so the count stays at
  // 1.
  b.interactable = false;
  EXPECT_FALSE(b.clickable());
  EXPECT_FALSE(b.Click());
  b.interactable = true;
  root.SetActive(false);
  EXPECT_FALSE(b.Click());
  EXPECT_EQ(owner.clicks.size(), 1u);
  root.SetActive(true);

  // Destruction takes effect at the end of a frame, so a frame must run before the click. After it
  // owner must not be touched any more. The plain handler still runs, which brings its count to 2.
  Destroy(&owner.gameObject());
  frames(1);
  EXPECT_TRUE(b.Click()) << "a destroyed target is skipped";
  EXPECT_EQ(plain, 2);
}

TEST_F(UiTest, FailingHandlerIsLoggedAndTheOthersRun) {
  auto& owner = GameObject::Create("GameManager").AddComponent<Dialogs>();
  auto& b = control<Button>(canvas(), "bad");
  // The failing call is bound first, so the second one runs only if the exception is caught for
  // each handler separately.
  b.onClick.AddCall(owner, "Fail");
  b.onClick.AddCall(owner, "ClickEvents", Value(2));
  EXPECT_TRUE(b.Click());
  EXPECT_EQ(owner.clicks, std::vector<int>{2});
  EXPECT_EQ(log().count("error in a control handler: Dialogs.Fail on GameManager: unset panel"), 1);
}

TEST_F(UiTest, ToggleFlipsAndReports) {
  auto& t = control<Toggle>(canvas(), "mute");
  std::vector<bool> seen;
  t.onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  // A new toggle is on, so the first click turns it off, and false is the only value reported. The
  // silent setter then changes the state without adding to the list.
  EXPECT_TRUE(t.Click());
  t.setIsOn(false);  // unchanged
  t.SetIsOnWithoutNotify(true);
  EXPECT_EQ(seen, std::vector<bool>{false});
  EXPECT_TRUE(t.isOn());
}

TEST_F(UiTest, ControlsScaleFromTheReferenceScreen) {
  Screen::SetResolution(2560, 1440);
  auto& root = canvas();
  // Twice the reference size gives a scale of 2. The centre sits at (1280 - 60, 720 - 30) = (1220,
  // 690), so the left edge is 1160 and the bottom 660, or 2320 and 1320 in pixels.
  auto& topRight = control<Image>(root, "banner", {1, 1}, {-60, -30}, {120, 60});
  ScreenRect r = topRight.screenRect();
  EXPECT_FLOAT_EQ(r.x, 2560 - 240);
  EXPECT_FLOAT_EQ(r.y, 1440 - 120);
  EXPECT_FLOAT_EQ(r.width, 240);
  EXPECT_FLOAT_EQ(r.height, 120);

  // A marker placed on a projected point lands on it, at any screen size.
  auto& marker = control<Image>(root, "marker");
  marker.GetComponent<RectTransform>()->SetScreenPosition({400, 300});
  EXPECT_FLOAT_EQ(marker.screenPosition().x, 400);
  EXPECT_FLOAT_EQ(marker.screenPosition().y, 300);

  // This point is inside the banner, which covers 2320 to 2560 by 1320 to 1440. Disabling the
  // banner must take it out of both hit testing and drawing, as the checks below show.
  EXPECT_EQ(uiControlAt({2500, 1400}), &topRight);
  EXPECT_EQ(uiControlAt({5, 5}), nullptr);
  topRight.setEnabled(false);
  EXPECT_EQ(uiControlAt({2500, 1400}), nullptr);
  EXPECT_EQ(uiDrawList(), std::vector<UIControl*>{&marker});
}

// An expanding canvas keeps the whole reference screen inside the window, however narrow or wide:
// a control at the reference screen's edge stays on screen.
TEST_F(UiTest, ExpandingCanvasFitsTheReferenceScreenInAnyWindow) {
  struct Case {
    int width, height;
    float scale;
  };
  auto& root = canvas();
  root.GetComponent<Canvas>()->scaleMode = Canvas::ScaleMode::Expand;
  auto& edge = control<Image>(root, "edge", {0.5f, 0.5f}, {580, 0}, {120, 60});  // right edge at 640
  // The scale is the smaller of width / 1280 and height / 720. For 800 by 600 these are 0.625 and
  // 0.833, so 0.625 wins and the edge lands at 400 + 640 * 0.625 = 800, exactly the window's
  // border. The tolerance below allows for rounding there.
  for (Case c : {Case{1280, 720, 1.0f}, Case{800, 600, 0.625f}, Case{1920, 720, 1.0f}, Case{640, 720, 0.5f}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Screen::SetResolution(c.width, c.height);
    EXPECT_FLOAT_EQ(root.GetComponent<Canvas>()->scaleFactor(), c.scale);
    ScreenRect r = edge.screenRect();
    EXPECT_LE(r.x + r.width, static_cast<float>(c.width) + 1e-3f);
  }
}

TEST_F(UiTest, ImageFillStaysInRangeAndAnUnknownPictureIsKept) {
  auto& img = control<Image>(canvas(), "tally");
  img.setFillAmount(1.5f);
  EXPECT_FLOAT_EQ(img.fillAmount(), 1.0f);
  img.setFillAmount(-1);
  EXPECT_FLOAT_EQ(img.fillAmount(), 0.0f);
  // An unknown name neither throws nor hides the image.
  img.sprite = "no-such-picture";
  frames(1);  // drawing with a picture nobody knows is the front end's plain colour
  EXPECT_TRUE(img.shown());
}

}  // namespace

namespace {
TEST(SliderWholeNumbers, RoundingNeverLeavesTheRange) {
  // This test has no fixture, so it clears the world itself, before and after.
  sh::Engine::reset();
  auto& g = sh::GameObject::Create("s");
  auto& slider = g.AddComponent<sh::Slider>();
  slider.setMinValue(0.3f);
  slider.setMaxValue(2.7f);
  slider.setWholeNumbers(true);
  // Only 1 and 2 are whole numbers inside 0.3 to 2.7. Clamping and then rounding would break the
  // rule: 0.31 would become 0 and 9.0 would become 2.7 and then 3.
  for (float v : {0.0f, 0.31f, 1.4f, 2.6f, 9.0f}) {
    slider.setValue(v);
    EXPECT_GE(slider.value(), 0.3f) << v;
    EXPECT_LE(slider.value(), 2.7f) << v;
    EXPECT_EQ(slider.value(), std::round(slider.value())) << v;
  }
  sh::Engine::reset();
}
}  // namespace
