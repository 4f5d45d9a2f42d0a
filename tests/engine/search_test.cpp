// The engine's searches answer from its indexes exactly as a walk of the scene would: scene
// order, base classes, inactive and doomed objects, and every change that can alter an answer.
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Camera.h"

using namespace sh;

namespace {

class Marker : public Component {};
class LateMarker : public Marker {};  // attached for the first time after Marker was searched for

class SearchTest : public EngineTest {
 protected:
  static std::vector<std::string> names(const std::vector<Collider*>& found) {
    std::vector<std::string> out;
    for (Collider* c : found) out.push_back(c->gameObject().name() + ":" + (dynamic_cast<BoxCollider*>(c) ? "box" : "sphere"));
    return out;
  }
  static std::vector<std::string> names(const std::vector<GameObject*>& found) {
    std::vector<std::string> out;
    for (GameObject* g : found) out.push_back(g->name());
    return out;
  }
};

TEST_F(SearchTest, TypedSearchesFollowSceneOrderAndBaseClasses) {
  GameObject& a = GameObject::Create("a");
  GameObject& b = GameObject::Create("b");
  GameObject& a1 = GameObject::Create("a1", &a.transform());  // created after b, but a's child
  a1.AddComponent<SphereCollider>();
  b.AddComponent<BoxCollider>();
  a.AddComponent<SphereCollider>();
  a.AddComponent<BoxCollider>();
  using V = std::vector<std::string>;
  EXPECT_EQ(names(FindObjectsOfType<Collider>()), (V{"a:sphere", "a:box", "a1:sphere", "b:box"}));
  EXPECT_EQ(FindObjectOfType<BoxCollider>(), a.GetComponent<BoxCollider>());
  EXPECT_EQ(a.GetComponent<Collider>(), a.GetComponent<SphereCollider>()) << "first attached first";
  EXPECT_EQ(a.GetComponents<Collider>().size(), 2u);
  EXPECT_EQ(a.GetComponent<Rigidbody>(), nullptr);

  // Reparenting moves b's subtree in the order; a new child of the last subtree goes last.
  b.transform().SetParent(&a1.transform());
  GameObject::Create("b1", &b.transform()).AddComponent<BoxCollider>();
  EXPECT_EQ(names(FindObjectsOfType<Collider>()), (V{"a:sphere", "a:box", "a1:sphere", "b:box", "b1:box"}));
  a1.transform().SetParent(nullptr);
  EXPECT_EQ(names(FindObjectsOfType<Collider>()), (V{"a:sphere", "a:box", "a1:sphere", "b:box", "b1:box"}));
  GameObject::Create("first", nullptr);
  GameObject& c = GameObject::Create("c", &a.transform());  // a is no longer last in order
  c.AddComponent<SphereCollider>();
  EXPECT_EQ(names(FindObjectsOfType<Collider>()), (V{"a:sphere", "a:box", "c:sphere", "a1:sphere", "b:box", "b1:box"}));
}

TEST_F(SearchTest, InactiveAndDoomedObjectsAreLeftOutUnlessAsked) {
  GameObject& root = GameObject::Create("root");
  GameObject& child = GameObject::Create("child", &root.transform());
  child.AddComponent<Marker>();
  GameObject& other = GameObject::Create("other");
  other.AddComponent<Marker>();
  root.SetActive(false);
  EXPECT_EQ(FindObjectsOfType<Marker>().size(), 1u);
  EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 2u);
  root.SetActive(true);
  Destroy(&root);  // the child goes with it: out of the searches at once
  EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 1u);
  EXPECT_EQ(GameObject::Find("child"), nullptr);
  Destroy(other.GetComponent<Marker>());
  frames(1);
  EXPECT_TRUE(FindObjectsOfType<Marker>(true).empty());
  EXPECT_EQ(other.GetComponent<Marker>(), nullptr);

  // A subclass first seen after its base was searched for is found too.
  GameObject& late = GameObject::Create("late");
  late.AddComponent<LateMarker>();
  ASSERT_EQ(FindObjectsOfType<Marker>().size(), 1u);
  EXPECT_EQ(FindObjectOfType<Marker>(), late.GetComponent<LateMarker>());
}

// Components of a subtree switched on search as they wake: each sees itself and the ones woken
// before it, never an answer from before the switch.
class Counter : public Component {
 public:
  size_t seen = 0;
  void Awake() override { seen = FindObjectsOfType<Counter>().size(); }
};

TEST_F(SearchTest, ComponentsWakingInASubtreeSeeEachOtherAsTheyWake) {
  GameObject& root = GameObject::Create("root");
  root.SetActive(false);
  std::vector<Counter*> counters;
  for (const char* name : {"a", "b", "c"}) counters.push_back(&GameObject::Create(name, &root.transform()).AddComponent<Counter>());
  EXPECT_TRUE(FindObjectsOfType<Counter>().empty());
  root.SetActive(true);
  EXPECT_EQ(counters[0]->seen, 1u);
  EXPECT_EQ(counters[1]->seen, 2u);
  EXPECT_EQ(counters[2]->seen, 3u);
  root.SetActive(false);
  EXPECT_TRUE(FindObjectsOfType<Counter>().empty());
}

TEST_F(SearchTest, NameAndTagSearchesFollowRenamesRetagsAndDestruction) {
  GameObject& x = GameObject::Create("x");
  GameObject& y = GameObject::Create("y");
  x.setTag("enem");
  y.setTag("enem");
  EXPECT_EQ(names(GameObject::FindGameObjectsWithTag("enem")), (std::vector<std::string>{"x", "y"}));
  x.setTag("Player");
  EXPECT_EQ(GameObject::FindWithTag("enem"), &y);
  EXPECT_EQ(GameObject::FindWithTag("Player"), &x);
  y.setName("x");
  EXPECT_EQ(GameObject::Find("x"), &x) << "the first in scene order";
  EXPECT_EQ(GameObject::Find("y"), nullptr);
  Destroy(&x);
  frames(1);
  EXPECT_EQ(GameObject::Find("x"), &y);
  EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
}

TEST_F(SearchTest, MainCameraFollowsEnableTagAndDestruction) {
  GameObject& first = GameObject::Create("first");
  Camera& one = first.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), nullptr) << "untagged";
  first.setTag("MainCamera");
  EXPECT_EQ(Camera::main(), &one);
  GameObject& second = GameObject::Create("second");
  second.setTag("MainCamera");
  Camera& two = second.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), &one);
  one.setEnabled(false);
  EXPECT_EQ(Camera::main(), &two);
  one.setEnabled(true);
  first.SetActive(false);
  EXPECT_EQ(Camera::main(), &two);
  Destroy(&second);
  EXPECT_EQ(Camera::main(), nullptr);
  first.SetActive(true);
  EXPECT_EQ(Camera::main(), &one);
  Engine::reset();
  EXPECT_EQ(Camera::main(), nullptr) << "a new world has no camera";
}

}  // namespace
