/*
 * Pins down when the engine calls component hooks and how transforms, handles and lookups behave
 * as objects come and go. Small test components either append their hook names to the shared list
 * calls or change other objects in the middle of a pass. The tests then run a set number of frames
 * and compare that list, so they clear it wherever earlier entries would get in the way. The
 * transform and math tests do without the fixture, and the transform ones reset the world
 * themselves.
 */
#include <functional>
#include <algorithm>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "platform/engine/Reflection.h"

using namespace sh;

namespace {
// Shared by the recording components and the tests; the order of entries is the order in which
// hooks ran.
std::vector<std::string> calls;

// Records its hooks as "NAME.Hook".
class Recorder : public Component {
 public:
  std::string label = "r";
  void Awake() override { calls.push_back(label + ".Awake"); }
  void OnEnable() override { calls.push_back(label + ".OnEnable"); }
  void Start() override { calls.push_back(label + ".Start"); }
  void Update() override { calls.push_back(label + ".Update"); }
  void FixedUpdate() override { calls.push_back(label + ".FixedUpdate"); }
  void OnDisable() override { calls.push_back(label + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(label + ".OnDestroy"); }
};
class Early : public Recorder {};
SH_REFLECT(Recorder) {}
// A lower order runs earlier, so Early steps ahead of a plain Recorder even when it is added
// later.
SH_REFLECT(Early) { cls.order(-10); }

// Switches an object on or off from its per-frame step, before the others run theirs.
class Switcher : public Component {
 public:
  GameObject* target = nullptr;
  bool on = true;
  void Update() override {
    if (target) target->SetActive(on);
    // Dropping the target makes the switch happen once; later frames leave the object as it is.
    target = nullptr;
  }
};
SH_REFLECT(Switcher) { cls.order(-20); }

class LifecycleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Comes after the base SetUp, whose engine reset may still run hooks of components left from
    // before.
    calls.clear();
  }
};

TEST_F(LifecycleTest, CreationAndEnableRunAtOnceStartBeforeFirstFrame) {
  auto& g = GameObject::Create("a");
  g.AddComponent<Recorder>();
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  // The frame is short enough to hold no fixed step; a FixedUpdate entry would break the exact
  // comparison.
  frames(1, 0.01f);
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update"}));
}

TEST_F(LifecycleTest, ExecutionOrderSortsStartAndUpdateAcrossClasses) {
  auto& g = GameObject::Create("a");
  g.AddComponent<Recorder>().label = "late";
  g.AddComponent<Early>().label = "early";
  // Drops the Awake and OnEnable entries, which were made as each component was added, so only the
  // sorted passes are compared.
  calls.clear();
  frames(1, 0.01f);
  EXPECT_EQ(calls, (std::vector<std::string>{"early.Start", "late.Start", "early.Update", "late.Update"}));
}

// The per-frame pass skips switched-off content without looking at it, yet an object switched on
// or off by an earlier component in the pass takes part in the same pass accordingly.
TEST_F(LifecycleTest, ObjectsSwitchedDuringThePassRunInIt) {
  auto& switcher = GameObject::Create("switcher").AddComponent<Switcher>();
  auto& late = GameObject::Create("late");
  late.AddComponent<Recorder>().label = "late";
  for (int i = 0; i < 50; ++i) GameObject::Create("off").SetActive(false);
  // Lets Start run first, so the later frames test nothing but the switching.
  frames(1);  // started
  late.SetActive(false);
  // One whole frame with the object off, so the passes have already gone on without it when it is
  // switched on again.
  frames(1);
  calls.clear();
  switcher.target = &late;
  switcher.on = true;
  frames(1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "late.Update"), 1) << "switched on earlier in the pass";
  calls.clear();
  switcher.target = &late;
  switcher.on = false;
  frames(1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "late.Update"), 0) << "switched off earlier in the pass";
  // The switcher has no target any more, so this shows that the object stays off in the next frame
  // as well.
  frames(1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "late.Update"), 0);
}

// A component with no per-frame step: switching or destroying it leaves the passes as they are.
class Quiet : public Component {};

// Changes something of a later component from its per-frame step, before that one's turn.
class Meddler : public Component {
 public:
  std::function<void()> act;
  void Update() override {
    if (act) act();
    // Acts once, so the following frame shows the lasting effect of the change and not a repeat of
    // it.
    act = nullptr;
  }
};
SH_REFLECT(Meddler) { cls.order(-20); }

// What an earlier component does during the pass decides whether a later one runs in it: a
// disable or a switch-off up its chain stops it at once, a destruction waits for the frame's end,
// and switching quiet content leaves it running.
TEST_F(LifecycleTest, ChangesEarlierInThePassDecideWhetherALaterComponentRunsInIt) {
  // The two counts are the target's Update calls in the frame of the change and in the one after.
  // A destroyed component gives 1 then 0, since it still takes its turn before the frame ends; a
  // disabled one gives 0 and 0.
  struct Case {
    const char* what;
    std::function<void(Recorder&, GameObject& quiet)> act;
    int updatesThisFrame, updatesNextFrame;
  };
  const Case cases[] = {
      {"disabled", [](Recorder& r, GameObject&) { r.setEnabled(false); }, 0, 0},
      {"its parent switched off", [](Recorder& r, GameObject&) { r.transform().parent()->gameObject().SetActive(false); }, 0, 0},
      {"destroyed", [](Recorder& r, GameObject&) { Destroy(&r); }, 1, 0},
      {"its object destroyed", [](Recorder& r, GameObject&) { Destroy(&r.gameObject()); }, 1, 0},
      {"quiet content switched off", [](Recorder&, GameObject& quiet) { quiet.SetActive(false); }, 1, 1},
      {"disabled and enabled again", [](Recorder& r, GameObject&) { r.setEnabled(false), r.setEnabled(true); }, 1, 1},
      {"disabled after a hundred others were",
       [](Recorder& r, GameObject&) {
         // Disabling a hundred others during the pass is a large change to the running set, and
         // the target must still be judged by its own state: skipped here, run in the last case
         // where it stays enabled.
         for (Recorder* other : FindObjectsOfType<Recorder>())
           if (other->label == "crowd") other->setEnabled(false);
         r.setEnabled(false);
       },
       0, 0},
      {"a hundred others disabled", [](Recorder&, GameObject&) {
         for (Recorder* other : FindObjectsOfType<Recorder>())
           if (other->label == "crowd") other->setEnabled(false);
       }, 1, 1},
  };
  for (const Case& c : cases) {
    // Each case gets its own world, and calls is cleared after the reset so that nothing from the
    // old world is counted.
    Engine::reset();
    calls.clear();
    auto& meddler = GameObject::Create("meddler").AddComponent<Meddler>();
    auto& quiet = GameObject::Create("quiet");
    quiet.AddComponent<Quiet>();
    auto& parent = GameObject::Create("parent");
    // A recorder under the same parent and ahead of the target, so the target is not the first
    // Recorder in the pass.
    auto& before = GameObject::Create("before", &parent.transform()).AddComponent<Recorder>();
    before.label = "before";
    auto& target = GameObject::Create("target", &parent.transform()).AddComponent<Recorder>();
    target.label = "target";
    for (int i = 0; i < 100; ++i) GameObject::Create("crowd").AddComponent<Recorder>().label = "crowd";
    // Everything is started and has stepped before the meddler gets its action.
    frames(2);
    calls.clear();
    // The references stay good because the action runs, and is dropped, within the next frame.
    meddler.act = [&] { c.act(target, quiet); };
    frames(1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "target.Update"), c.updatesThisFrame) << c.what;
    calls.clear();
    frames(1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "target.Update"), c.updatesNextFrame) << c.what;
  }
}

// Picks the Update entries out of calls in order. Frames of 1/60 s can also hold fixed steps; the
// dot in the suffix keeps "r0.FixedUpdate" out, and the length check keeps the subtraction from
// wrapping on short entries.
std::vector<std::string> updates() {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.size() > 7 && c.compare(c.size() - 7, 7, ".Update") == 0) out.push_back(c);
  return out;
}

// The passes carry their lists over when components are added (anywhere in the order) or
// destroyed, and when quiet content is switched, yet run exactly the running components in order.
TEST_F(LifecycleTest, PassesKeepTheirOrderAsComponentsComeAndGo) {
  std::vector<Recorder*> r;
  std::vector<GameObject*> quiet;
  for (int i = 0; i < 4; ++i) {
    quiet.push_back(&GameObject::Create("quiet"));
    quiet.back()->AddComponent<Quiet>();
    auto& g = GameObject::Create("r" + std::to_string(i));
    r.push_back(&g.AddComponent<Recorder>());
    r.back()->label = g.name();
  }
  frames(2);
  calls.clear();
  // r[1] and quiet[2] dangle once the next frame has ended, so nothing below may use them.
  Destroy(&r[1]->gameObject());
  Destroy(quiet[2]);
  quiet[0]->SetActive(false);
  frames(1);
  EXPECT_EQ(updates(), (std::vector<std::string>{"r0.Update", "r1.Update", "r2.Update", "r3.Update"})) << "gone at the frame's end";
  calls.clear();
  frames(1);
  EXPECT_EQ(updates(), (std::vector<std::string>{"r0.Update", "r2.Update", "r3.Update"}));
  calls.clear();
  // Added last and to the third object, yet its order of -10 puts it ahead of r0.
  auto& early = r[2]->gameObject().AddComponent<Early>();
  early.label = "early";
  r[3]->gameObject().AddComponent<Quiet>();
  quiet[0]->SetActive(true);
  // Has the same order as the other recorders and therefore runs after them, and already in its
  // first frame.
  auto& added = GameObject::Create("added").AddComponent<Recorder>();
  added.label = "added";
  frames(1);
  EXPECT_EQ(updates(), (std::vector<std::string>{"early.Update", "r0.Update", "r2.Update", "r3.Update", "added.Update"}));
  calls.clear();
  r[0]->setEnabled(false);
  // Destroys the component only; r2 sits on the same object and keeps running. Disabling r0 works
  // at once, so the two frames give four entries and then three.
  Destroy(&early);
  frames(2);
  EXPECT_EQ(updates(), (std::vector<std::string>{"early.Update", "r2.Update", "r3.Update", "added.Update", "r2.Update",
                                                 "r3.Update", "added.Update"}))
      << "the destroyed one steps once more in the frame its destruction takes effect";
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationAndDisablesOnDeactivation) {
  auto& parent = GameObject::Create("p");
  // Switched off before the child exists, so adding the Recorder runs not even Awake.
  parent.SetActive(false);
  auto& child = GameObject::Create("c", &parent.transform());
  child.AddComponent<Recorder>();
  frames(1);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(child.activeInHierarchy());
  parent.SetActive(true);
  // Kept very short so that no fixed step comes due together with the time of the frame before.
  frames(1, 0.001f);
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update"}));
  calls.clear();
  parent.SetActive(false);
  frames(1);
  // Switching off disables without destroying, so no OnDestroy follows.
  EXPECT_EQ(calls, (std::vector<std::string>{"r.OnDisable"}));
}

// A class that only steps late, and its subclass that also updates: the per-frame passes skip
// the hooks a class leaves empty, never one its subclass fills.
class LateOnly : public Component {
 public:
  std::string label = "late";
  void LateUpdate() override { calls.push_back(label + ".LateUpdate"); }
};
// Adds Update to a class that leaves it empty, so what is known of LateOnly's hooks must not be
// applied to this subclass.
class LateAndUpdate : public LateOnly {
 public:
  void Update() override { calls.push_back(label + ".Update"); }
};

TEST_F(LifecycleTest, EachPassRunsTheHooksAClassFillsWhicheverComesFirst) {
  GameObject::Create("a").AddComponent<LateOnly>().label = "a";
  // Two frames pass with only LateOnly present before the first component with an Update arrives.
  frames(2);
  auto& b = GameObject::Create("b").AddComponent<LateAndUpdate>();
  b.label = "b";
  frames(1);
  // The first two entries are a's own frames. In the third, the Update pass finishes before the
  // LateUpdate pass begins, so b.Update comes before a.LateUpdate.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.LateUpdate", "a.LateUpdate", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
  // Switched off and on again, its hooks still run.
  calls.clear();
  b.gameObject().SetActive(false);
  frames(1);
  b.gameObject().SetActive(true);
  frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.LateUpdate", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, ConstructionDefersCreationUntilTheWholeCopyExists) {
  // Hooks are held back from here until endConstruction, which runs them itself without waiting
  // for a frame.
  Engine::get().beginConstruction();
  auto& g = GameObject::Create("a");
  g.AddComponent<Recorder>();
  EXPECT_TRUE(calls.empty());
  Engine::get().endConstruction();
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndHandlesReadAbsent) {
  auto& g = GameObject::Create("a");
  // A Ref turns false once its object is gone, where a plain pointer would dangle; the checks
  // after the destruction rely on that.
  Ref<Recorder> r = &g.AddComponent<Recorder>();
  Ref<GameObject> obj = &g;
  frames(1);
  Destroy(&g);
  EXPECT_TRUE(r);  // still there until the frame ends
  frames(1);
  EXPECT_FALSE(r);
  EXPECT_FALSE(obj);
  EXPECT_EQ(calls.back(), "r.OnDestroy");
  EXPECT_EQ(GameObject::Find("a"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsOnGameTime) {
  Ref<GameObject> obj = &GameObject::Create("a");
  Destroy(obj.get(), 1.0f);
  // With a scale of 0 the 120 frames of seconds(2) add no game time, so the one-second delay does
  // not run down.
  Time::setTimeScale(0);
  seconds(2);
  EXPECT_TRUE(obj);
  Time::setTimeScale(1);
  // 1.1 s at 1/60 s a frame is 66 frames, enough to pass the one-second delay.
  seconds(1.1f);
  EXPECT_FALSE(obj);
}

TEST_F(LifecycleTest, SingleInstanceRulesAreOneLiners) {
  static Ref<GameObject> first;
  static Ref<GameObject> last;
  // Statics outlive a test run, so the handle is emptied before the rule is tried.
  first = nullptr;
  auto make = [](const char* n) {
    GameObject* g = &GameObject::Create(n);
    // An emptied handle and one whose object was destroyed both read false, so "c" takes the place
    // of "a" although "b" is still alive.
    if (!first) first = g;  // first live instance wins
    last = g;               // last created wins
    return g;
  };
  GameObject* a = make("a");
  make("b");
  EXPECT_EQ(first.get(), a);
  EXPECT_EQ(last->name(), "b");
  Destroy(a);
  frames(1);
  EXPECT_FALSE(first);
  make("c");
  EXPECT_EQ(first->name(), "c");
}

TEST_F(LifecycleTest, FindsByNameTagAndPath) {
  auto& root = GameObject::Create("Canvas");
  auto& dlg = GameObject::Create("PauseDialogue", &root.transform());
  dlg.setTag("enem");
  auto& off = GameObject::Create("Off");
  off.setTag("enem");
  off.SetActive(false);
  EXPECT_EQ(GameObject::Find("PauseDialogue"), &dlg);
  EXPECT_EQ(GameObject::Find("Off"), nullptr);  // only active objects
  // Two objects carry the tag, but the inactive one is left out.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("enem").size(), 1u);
  EXPECT_EQ(root.transform().Find("PauseDialogue"), &dlg.transform());
  EXPECT_EQ(dlg.transform().path(), "Canvas/PauseDialogue");
}

TEST(TransformTest, ParentingKeepsWorldPlacementOrLocalValues) {
  Engine::reset();
  auto& parent = GameObject::Create("p");
  parent.transform().setPosition({10, 0, 0});
  parent.transform().setRotation(euler(0, 90, 0));
  auto& child = GameObject::Create("c");
  child.transform().setPosition({10, 0, 5});
  // With true the world position stays and the local one is worked out: the child is 5 along z
  // from a parent turned 90 degrees about y, which is -5 on the parent's own x axis.
  child.transform().SetParent(&parent.transform(), true);
  EXPECT_TRUE(approxEqual(child.transform().position(), {10, 0, 5}));
  EXPECT_NEAR(child.transform().localPosition().x, -5.0f, 1e-4);
  auto& other = GameObject::Create("o");
  other.transform().setLocalPosition({0, 0, 1});
  // With false the local values stay and the object moves in the world.
  other.transform().SetParent(&parent.transform(), false);
  // Local (0,0,1) under a parent turned 90 degrees about y points along +x.
  EXPECT_TRUE(glm::length(other.transform().position() - Vec3(11, 0, 0)) < 1e-4f);
  EXPECT_TRUE(glm::length(parent.transform().forward() - vec::right) < 1e-5f);
  Engine::reset();
}

// World placements are remembered between reads; any change up the chain (a move, a turn, a
// scale, a new parent) is seen at the next read, however deep the child.
TEST(TransformTest, AWorldPlacementReadFollowsEveryChangeUpItsChain) {
  Engine::reset();
  auto& top = GameObject::Create("top");
  auto& mid = GameObject::Create("mid", &top.transform());
  auto& leaf = GameObject::Create("leaf", &mid.transform());
  auto& other = GameObject::Create("other");
  other.transform().setPosition({0, 100, 0});
  leaf.transform().setLocalPosition({0, 0, 1});
  Transform& t = leaf.transform();
  // Uses local values only, so it cannot share an outdated world placement with the transform
  // under test.
  auto fresh = [&] {  // the chain's product worked out afresh
    Mat4 m(1.0f);
    // Goes from the leaf to the root and multiplies each parent on the left, so the leaf's own
    // transform applies first.
    for (Transform* p = &t; p; p = p->parent())
      m = glm::translate(Mat4(1.0f), p->localPosition()) * glm::mat4_cast(p->localRotation()) *
          glm::scale(Mat4(1.0f), p->localScale()) * m;
    return Vec3(m * Vec4(0, 0, 0, 1));
  };
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The steps build on one another. The leaf goes from (0,0,1) to (5,0,1), then (6,0,0) as mid
  // turns, (7,0,0) as top doubles, and (1,100,0) under the other object.
  for (const Step& s : {Step{"top moves", [&] { top.transform().setPosition({5, 0, 0}); }},
                        Step{"mid turns", [&] { mid.transform().setLocalRotation(euler(0, 90, 0)); }},
                        Step{"top grows", [&] { top.transform().setLocalScale({2, 2, 2}); }},
                        Step{"mid moves under another", [&] { mid.transform().SetParent(&other.transform(), false); }},
                        Step{"the new top turns", [&] { other.transform().setRotation(euler(0, 0, 90)); }}}) {
    SCOPED_TRACE(s.what);
    // Reading before the change gives the transform a placement to remember, so an outdated one
    // would show up afterwards.
    Vec3 before = t.position();
    Quat turnBefore = t.rotation();
    s.change();
    EXPECT_LT(glm::length(t.position() - fresh()), 1e-4f);
    EXPECT_NE(t.position(), before);
    // Only the steps named as turns must change the rotation; moves, growth and the new parent
    // leave it as it was.
    if (std::string(s.what).find("turn") != std::string::npos) {
      EXPECT_NE(t.rotation(), turnBefore);
    }
    EXPECT_LT(glm::length(t.rotation() * vec::forward - t.forward()), 1e-6f);
  }
  // Paths start below the object asked, and mid hangs under it since the fourth step. A slash at
  // the end is accepted, an empty name in the middle is not.
  EXPECT_EQ(other.transform().Find("mid/leaf"), &t);
  EXPECT_EQ(other.transform().Find("mid/leaf/"), &t);
  EXPECT_EQ(other.transform().Find("mid//leaf"), nullptr);
  EXPECT_EQ(other.transform().Find(""), nullptr);
  Engine::reset();
}

TEST(MathTest, EulerRoundTripsInTheEngineOrder) {
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(80, 300, 5), Vec3(0, 180, 0), Vec3(350, 45, 270)}) {
    Vec3 back = eulerAngles(euler(e));
    // Compares the rotations and not the angles, since different triples can describe the same
    // rotation.
    EXPECT_LT(angle(euler(back), euler(e)), 0.01f) << toString(e) << " -> " << toString(back);
  }
  // z first, then x, then y: yaw 90 of a pitched-down forward.
  Vec3 f = euler(30, 90, 0) * vec::forward;
  // Pitching forward by 30 gives (0, -0.5, 0.87) and the yaw of 90 then swings it to (0.87, -0.5,
  // 0); the other order would not give this.
  EXPECT_GT(f.x, 0.8f);
  EXPECT_LT(f.y, -0.4f);
}

}  // namespace
