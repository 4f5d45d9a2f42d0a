#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/PhysicsService.h"

using namespace sh;

namespace {

std::vector<std::string> contacts;

// Records the contacts its object receives as "object:Hook:other".
class ContactLog : public Component {
 public:
  bool destroyOtherOnEnter = false;
  void OnCollisionEnter(const Collision& c) override { note("CollisionEnter", *c.gameObject); }
  void OnCollisionExit(const Collision& c) override { note("CollisionExit", *c.gameObject); }
  void OnTriggerEnter(Collider& other) override {
    note("TriggerEnter", other.gameObject());
    if (destroyOtherOnEnter) Destroy(&other.gameObject());
  }
  void OnTriggerExit(Collider& other) override { note("TriggerExit", other.gameObject()); }

 private:
  void note(const char* hook, const GameObject& other) {
    contacts.push_back(gameObject().name() + ":" + hook + ":" + other.name());
  }
};
SH_REFLECT(ContactLog) {}

// Components with no contact hooks of their own, and with hooks out of reach or inherited: the
// latter count as hearing contacts.
class Quiet : public Component {};
class HiddenHook : public Component {
  void OnTriggerExit(Collider&) override {}
};
class InheritedHooks : public ContactLog {};
static_assert(!detail::ownsContactHooks<Quiet>() && !detail::ownsContactHooks<BoxCollider>());
static_assert(detail::ownsContactHooks<ContactLog>() && detail::ownsContactHooks<HiddenHook>() &&
              detail::ownsContactHooks<InheritedHooks>());

class CollidersTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    contacts.clear();
  }
  static GameObject& box(const std::string& name, const Vec3& at, bool trigger = false) {
    GameObject& g = GameObject::Create(name);
    g.transform().setPosition(at);
    g.AddComponent<BoxCollider>().isTrigger = trigger;
    g.AddComponent<ContactLog>();
    return g;
  }
  // A moving body: a sphere with a kinematic Rigidbody on its parent.
  static GameObject& mover(const std::string& name, const Vec3& at) {
    GameObject& root = GameObject::Create(name);
    root.transform().setPosition(at);
    root.AddComponent<Rigidbody>().isKinematic = true;
    root.AddComponent<ContactLog>();
    GameObject& body = GameObject::Create(name + "Body", &root.transform());
    body.transform().setLocalPosition(Vec3(0));
    body.AddComponent<SphereCollider>();
    return root;
  }
  static void physicsSteps(int n) { frames(n, Time::fixedDeltaTime); }
  // A flat ground box, its top at y = 0.
  static void ground(float size) {
    GameObject& g = GameObject::Create("Ground");
    g.transform().setPosition({0, -0.5f, 0});
    g.AddComponent<BoxCollider>().size = {size, 1, size};
  }
};

TEST_F(CollidersTest, TriggerEnterAndExitReachBothObjectsOnce) {
  box("Zone", {0, 0, 0}, true);
  GameObject& ball = mover("Ball", {3, 0, 0});
  physicsSteps(2);
  EXPECT_TRUE(contacts.empty());
  ball.transform().setPosition({0.5f, 0, 0});
  physicsSteps(3);
  EXPECT_EQ(contacts, (std::vector<std::string>{"Zone:TriggerEnter:BallBody", "Ball:TriggerEnter:Zone"}));
  contacts.clear();
  ball.transform().setPosition({5, 0, 0});
  physicsSteps(1);
  EXPECT_EQ(contacts, (std::vector<std::string>{"Zone:TriggerExit:BallBody", "Ball:TriggerExit:Zone"}));
}

TEST_F(CollidersTest, CollisionEnterCarriesTheOtherSide) {
  box("Wall", {0, 0, 0});
  GameObject& ball = mover("Ball", {0.99f, 0, 0});
  physicsSteps(1);
  EXPECT_EQ(contacts, (std::vector<std::string>{"Wall:CollisionEnter:Ball", "Ball:CollisionEnter:Wall"}))
      << "the collision names the Rigidbody's object";
  contacts.clear();
  ball.SetActive(false);  // deactivation ends the contact
  physicsSteps(1);
  EXPECT_EQ(contacts, (std::vector<std::string>{"Wall:CollisionExit:Ball"}));
}

// The collision world looks only at the pairs whose contacts a component hears (on either
// collider's object or its Rigidbody's); one added while a contact goes on hears it begin.
TEST_F(CollidersTest, OnlyContactsSomeoneHearsAreLookedFor) {
  GameObject& wall = GameObject::Create("Wall");
  wall.AddComponent<BoxCollider>();
  wall.AddComponent<Quiet>();
  GameObject& ball = GameObject::Create("Ball");
  ball.transform().setPosition({0.9f, 0, 0});
  ball.AddComponent<Rigidbody>().isKinematic = true;
  ball.AddComponent<Quiet>();
  GameObject::Create("BallBody", &ball.transform()).AddComponent<SphereCollider>();
  const PhysicsWorld& world = PhysicsService::get().world();
  for (int i = 0; i < 3; ++i) {
    physicsSteps(1);
    EXPECT_TRUE(world.events().collisionBegan.empty()) << "nobody hears this pair";
  }
  ball.AddComponent<ContactLog>();  // on the Rigidbody's object, above the ball's collider
  physicsSteps(1);
  EXPECT_EQ(contacts, (std::vector<std::string>{"Ball:CollisionEnter:Wall"}));
  contacts.clear();
  ball.transform().setPosition({4, 0, 0});
  physicsSteps(1);
  EXPECT_EQ(contacts, (std::vector<std::string>{"Ball:CollisionExit:Wall"}));
}

TEST_F(CollidersTest, StaticCollidersDoNotTouchEachOther) {
  box("A", {0, 0, 0});
  box("B", {0.5f, 0, 0}, true);
  physicsSteps(2);
  EXPECT_TRUE(contacts.empty());
}

TEST_F(CollidersTest, DestroyedDuringAStepGetsNoFurtherEvents) {
  GameObject& zone = box("Zone", {0, 0, 0}, true);
  zone.GetComponent<ContactLog>()->destroyOtherOnEnter = true;
  box("Zone2", {0.6f, 0, 0}, true);
  mover("Ball", {0.3f, 0, 0});
  physicsSteps(1);
  // The first zone's handler destroys the ball's body: nothing more about it, from either zone.
  EXPECT_EQ(contacts, (std::vector<std::string>{"Zone:TriggerEnter:BallBody"}));
  contacts.clear();
  physicsSteps(2);
  EXPECT_TRUE(contacts.empty());
}

TEST_F(CollidersTest, IgnoredCollidersMakeNoContact) {
  GameObject& wall = box("Wall", {0, 0, 0});
  GameObject& ball = mover("Ball", {3, 0, 0});
  Collider* ballCollider = ball.GetComponentInChildren<Collider>();
  Physics::IgnoreCollision(wall.GetComponent<Collider>(), ballCollider);
  EXPECT_TRUE(Physics::GetIgnoreCollision(ballCollider, wall.GetComponent<Collider>()));
  ball.transform().setPosition({0.5f, 0, 0});
  physicsSteps(2);
  EXPECT_TRUE(contacts.empty());
}

TEST_F(CollidersTest, NeverActivatedColliderCanBeIgnoredAndDestroyed) {
  GameObject& wall = box("Wall", {0, 0, 0});
  GameObject& hidden = GameObject::Create("Hidden");
  hidden.SetActive(false);
  auto& collider = hidden.AddComponent<SphereCollider>();
  Physics::IgnoreCollision(wall.GetComponent<Collider>(), &collider);
  EXPECT_FALSE(Physics::Raycast({0, 0, -5}, vec::forward, nullptr, 4)) << "inactive: not in queries";
  Destroy(&hidden);
  frames(2, Time::fixedDeltaTime);
  EXPECT_TRUE(Physics::Raycast({0, 0, -5}, vec::forward, nullptr, 10));
}

TEST_F(CollidersTest, QueriesFollowPlacementLayerAndActiveState) {
  GameObject& target = box("Target", {0, 0, 10});
  target.transform().setLocalScale({4, 4, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, vec::forward, &hit, 100));
  EXPECT_NEAR(hit.distance, 9, 1e-3f) << "scaled box, placed without waiting for a step";
  EXPECT_EQ(hit.collider, target.GetComponent<Collider>());
  EXPECT_EQ(hit.transform, &target.transform());

  target.setLayer(layer::IgnoreRaycast);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, vec::forward, &hit, 100)) << "default mask skips Ignore Raycast";
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, vec::forward, &hit, 100, Physics::kAllLayers));
  target.setLayer(layer::Default);

  target.SetActive(false);
  EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 20}));
  target.SetActive(true);
  target.GetComponent<Collider>()->isTrigger = true;
  EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 20}));
  EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 20}, nullptr, Physics::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, vec::forward, &hit, -1)) << "negative length";
}

// A collider's centre is its object's point, through every parent's turn, scale and offset; an
// edit of the centre (or the size) of a collider that does not move reaches the next step.
TEST_F(CollidersTest, ACentreOffsetFollowsTheWholeHierarchy) {
  struct Case { Vec3 rigAt, rigTurn, rigScale, childAt, childTurn, center; };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0.75f, 0}},
      {{2, 0, 5}, {0, 90, 0}, {1, 1, 1}, {0, 0, 3}, {0, 0, 0}, {1, 0, 0}},
      {{-1, 2, 4}, {10, 45, 0}, {2, 1, 3}, {0.5f, 0, 1}, {0, 30, 20}, {0.2f, 0.4f, -0.3f}},
      {{0, 0, 0}, {0, 180, 0}, {-1, 1, 1}, {0, 0, -6}, {0, 0, 0}, {0, 0, 0.5f}},
  };
  for (const Case& c : cases) {
    GameObject& rig = GameObject::Create("Rig");
    rig.transform().setPosition(c.rigAt);
    rig.transform().setRotation(euler(c.rigTurn));
    rig.transform().setLocalScale(c.rigScale);
    GameObject& child = GameObject::Create("Child", &rig.transform());
    child.transform().setLocalPosition(c.childAt);
    child.transform().setLocalRotation(euler(c.childTurn));
    auto& collider = child.AddComponent<SphereCollider>();
    collider.center = c.center;
    collider.radius = 0.1f;
    physicsSteps(1);
    Vec3 expected = child.transform().TransformPoint(c.center);
    EXPECT_LT(glm::length(collider.worldCenter() - expected), 1e-4f) << toString(expected);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(expected + Vec3(0, 5, 0), -vec::up, &hit, 10)) << toString(expected);
    EXPECT_EQ(hit.collider, &collider);
    EXPECT_NEAR(hit.point.y, expected.y + collider.worldShape().radius, 1e-3f);
    Destroy(&rig);
    physicsSteps(1);
  }
}

// Only the bodies whose objects changed are brought in step before a query, so every kind of
// change must reach the world: an ancestor's move and scale, a reparenting, a trigger flag
// written through the reflection registry, a destruction request; size edits by the next step.
TEST_F(CollidersTest, EveryChangeOfAnUnmovedColliderReachesTheNextQuery) {
  GameObject& rig = GameObject::Create("Rig");
  GameObject& target = box("Target", {0, 0, 10});
  target.transform().SetParent(&rig.transform());
  auto distanceAhead = [] {
    RaycastHit hit;
    return Physics::Raycast({0, 0, 0}, vec::forward, &hit, 100) ? hit.distance : -1.0f;
  };
  EXPECT_NEAR(distanceAhead(), 9.5f, 1e-3f);
  rig.transform().setPosition({0, 0, 5});
  EXPECT_NEAR(distanceAhead(), 14.5f, 1e-3f) << "the parent moved";
  rig.transform().setLocalScale({1, 1, 2});
  EXPECT_NEAR(distanceAhead(), 24, 1e-3f) << "the parent grew: the box is 2 deep at z 25";
  GameObject& far = GameObject::Create("Far");
  far.transform().setPosition({0, 0, 40});
  target.transform().SetParent(&far.transform(), false);
  EXPECT_NEAR(distanceAhead(), 49.5f, 0.02f) << "moved under another parent, local placement kept";

  BoxCollider& collider = *target.GetComponent<BoxCollider>();
  collider.classInfo()->findField("isTrigger")->set(collider, Value(true));
  EXPECT_TRUE(collider.isTrigger);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, vec::forward, nullptr, 100, Physics::kDefaultRaycastLayers,
                                QueryTriggerInteraction::Ignore));
  collider.isTrigger = false;

  collider.size = {1, 1, 5};
  physicsSteps(1);
  EXPECT_NEAR(distanceAhead(), 47.5f, 0.02f) << "a size edit, by the next physics step";
  Destroy(&far);
  EXPECT_LT(distanceAhead(), 0) << "destruction asked for: out of the queries at once";
}

TEST_F(CollidersTest, SphereCastAllListsTargetAndBlockerNearestFirst) {
  box("Target", {0, 0, 10});
  box("Blocker", {0, 0, 5});
  auto hits = Physics::SphereCastAll({0, 0, 0}, 0.2f, vec::forward, 20);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].collider->gameObject().name(), "Blocker");
  EXPECT_EQ(hits[1].collider->gameObject().name(), "Target");
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 5}, 0.1f).size(), 1u);
  EXPECT_TRUE(Physics::CheckCapsule({0, 0, 0}, {0, 0, 6}, 0.25f));
  EXPECT_FALSE(Physics::CheckCapsule({0, 0, 0}, {0, 0, 4}, 0.25f));
}

// A collider moved far from every moving body may wait at a physics step to be put in its new
// place; whoever can meet it finds it where it is: a query, a contact, the hunter's capsule
// walking up to it or put down beside it.
TEST_F(CollidersTest, AColliderMovedFarFromMovingBodiesIsMetWhereItIs) {
  ground(400);
  GameObject& player = GameObject::Create("Player");
  player.transform().setPosition({0, 1.0f, 0});
  auto& cc = player.AddComponent<CharacterController>();
  cc.radius = 0.5f;
  cc.height = 2.0f;
  for (int i = 0; i < 10; ++i) cc.Move({0, -0.1f, 0});
  GameObject& rock = box("Rock", {60, 0.5f, 0});
  physicsSteps(2);

  rock.transform().setPosition({40, 0.5f, 0});
  physicsSteps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({40, 5, 0}, -vec::up, &hit, 10));
  EXPECT_EQ(hit.collider, rock.GetComponent<Collider>()) << "a query finds it moved";
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);

  // Coming at the walking hunter, half a metre a step, with no query in between.
  rock.transform().setPosition({20, 0.5f, 0});
  for (int i = 0; i < 80; ++i) {
    Vec3 at = rock.transform().position();
    if (at.x > player.transform().position().x + 1.5f) rock.transform().setPosition(at - Vec3(0.5f, 0, 0));
    physicsSteps(1);
    cc.Move({0.05f, -0.05f, 0});
    EXPECT_LE(player.transform().position().x, rock.transform().position().x - 0.99f) << "step " << i;
  }
  EXPECT_TRUE(cc.collisionFlags() & CollisionFlagsSides);

  // The hunter put down far away beside the rock moved there meanwhile.
  rock.transform().setPosition({-50, 0.5f, 30});
  physicsSteps(1);
  rock.transform().setPosition({-50, 0.5f, 35});
  physicsSteps(1);
  player.transform().setPosition({-53, 1.0f, 35});
  cc.Move({3, -0.05f, 0});
  EXPECT_NEAR(player.transform().position().x, -51.0f, 0.02f) << "stopped by the rock where it is";

  // A listening trigger moved in one jump onto a moving ball hears it at that step.
  mover("Ball", {0, 5, -40});
  GameObject& zone = box("Zone", {80, 5, 80}, true);
  physicsSteps(2);
  contacts.clear();
  zone.transform().setPosition({0, 5, -40.5f});
  physicsSteps(1);
  EXPECT_EQ(contacts, (std::vector<std::string>{"Ball:TriggerEnter:Zone", "Zone:TriggerEnter:BallBody"}));
}

TEST_F(CollidersTest, CharacterControllerWalksOnGroundIntoAWall) {
  ground(100);
  GameObject& wall = GameObject::Create("Wall");
  wall.transform().setPosition({0, 1, 5});
  wall.AddComponent<BoxCollider>().size = {10, 2, 1};
  wall.AddComponent<ContactLog>();

  GameObject& player = GameObject::Create("Player");
  player.transform().setPosition({0, 1.5f, 0});
  auto& cc = player.AddComponent<CharacterController>();
  cc.center = {0, 0, 0};
  for (int i = 0; i < 30; ++i) cc.Move({0, -0.2f, 0});
  EXPECT_TRUE(cc.isGrounded());
  EXPECT_NEAR(player.transform().position().y, 1.0f, 0.02f);

  for (int i = 0; i < 120; ++i) {
    cc.Move({0, -0.1f, 0.1f});
    frames(1, Time::fixedDeltaTime);
  }
  EXPECT_TRUE(cc.isGrounded());
  EXPECT_TRUE(cc.collisionFlags() & CollisionFlagsSides);
  EXPECT_NEAR(player.transform().position().z, 4.0f, 0.02f);
  EXPECT_EQ(contacts, (std::vector<std::string>{"Wall:CollisionEnter:Player"}));
}

}  // namespace
