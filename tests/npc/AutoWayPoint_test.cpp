// The self-linking waypoint network: links by clear corridor within a group, blocking layers,
// the nearest linked node within 75 units, and odd groups.
#include <string>

#include "engine/EngineFixture.h"
#include "npc/AutoWayPoint.h"
#include "platform/engine/physics/Collider.h"

using namespace sh;

namespace {

class WaypointTest : public EngineTest {
 protected:
  AutoWayPoint& node(const std::string& name, Vec3 at, int group) {
    // The group is set before endConstruction because nodes link as they join the scene: the tests
    // below read links right after node returns, without asking for a rebuild.
    Engine::get().beginConstruction();
    GameObject& g = GameObject::Create(name);
    g.transform().setPosition(at);
    AutoWayPoint& w = g.AddComponent<AutoWayPoint>();
    w.waypointGroup = group;
    Engine::get().endConstruction();
    return w;
  }
  static void block(Vec3 at, Vec3 size, int layer) {
    GameObject& g = GameObject::Create("Block" + std::to_string(layer));
    g.setLayer(layer);
    g.transform().setPosition(at);
    g.AddComponent<BoxCollider>().size = size;
  }
  static std::vector<std::string> links(const AutoWayPoint& w) {
    std::vector<std::string> out;
    // A link whose node is gone shows as "?", so a stale link fails the comparison of names
    // instead of crashing it.
    for (const Ref<AutoWayPoint>& r : w.connected) out.push_back(r ? r->gameObject().name() : "?");
    return out;
  }
};

using Names = std::vector<std::string>;

// X lies on the straight line from A to B, so this also shows that a node of another group does
// not block a link.
TEST_F(WaypointTest, NodesLinkWithinTheirGroupInReverseSceneOrderThemselvesIncluded) {
  node("A", {0, 0, 0}, 1);
  node("X", {5, 0, 0}, 2);
  node("B", {10, 0, 0}, 1);
  AutoWayPoint& c = node("C", {0, 0, 10}, 1);
  AutoWayPoint::UpdateWaypoints();
  for (AutoWayPoint* w : FindObjectsOfType<AutoWayPoint>())
    if (w->waypointGroup == 1) {
      EXPECT_EQ(links(*w), (Names{"C", "B", "A"})) << w->gameObject().name();
    }
  EXPECT_EQ(links(*GameObject::Find("X")->GetComponent<AutoWayPoint>()), (Names{"X"})) << "a clear corridor across groups still does not link";
  EXPECT_EQ(AutoWayPoint::waypointsObj.size(), 4u);
  EXPECT_EQ(c.FindClosest({9, 0, 0}, 1)->gameObject().name(), "B");
  EXPECT_EQ(c.FindClosest({5, 0, 0}, 2), nullptr) << "X is not linked to C";
}

TEST_F(WaypointTest, ColliderOnLayerOneOrThreeBlocksCorridorsAndANodeInsideLinksToNothing) {
  struct Case {
    int layer;
    bool blocks;
  };
  for (const Case& c : {Case{1, true}, Case{3, true}, Case{0, false}, Case{11, false}}) {
    SCOPED_TRACE("layer " + std::to_string(c.layer));
    // Without the reset, the blocks of an earlier row would still stand in the corridors of the
    // next.
    Engine::reset();
    block({5, 0, 0}, {1, 4, 4}, c.layer);  // a wall between A and B
    block({0, 0, 20}, {2, 2, 2}, c.layer);  // C stands inside this one
    // The boxes are in place a frame before the first node, since the nodes link as they are added
    // and no later call relinks them.
    frames(1);
    AutoWayPoint& a = node("A", {0, 0, 0}, 0);
    node("B", {10, 0, 0}, 0);
    AutoWayPoint& inside = node("C", {0, 0, 20}, 0);
    if (c.blocks) {
      EXPECT_EQ(links(a), (Names{"A"})) << "the wall cuts A from B; C is out of reach from inside";
      EXPECT_TRUE(inside.connected.empty()) << "not even to itself";
      // This point is B's own place, but the search runs over A's links, and the wall leaves only
      // A in them.
      EXPECT_EQ(a.FindClosest({10, 0, 0}, 0)->gameObject().name(), "A");
    } else {
      EXPECT_EQ(links(a), (Names{"C", "B", "A"}));
      EXPECT_EQ(links(inside), (Names{"C", "B", "A"}));
    }
  }
}

TEST_F(WaypointTest, FindClosestReachesLinkedNodesUnder75Units) {
  AutoWayPoint& from = node("From", {0, 0, 0}, 0);
  node("Near", {74, 0, 0}, 0);
  node("Far", {-76, 0, 0}, 0);
  AutoWayPoint::UpdateWaypoints();
  EXPECT_EQ(from.FindClosest({74, 0, 0}, 0)->gameObject().name(), "Near") << "at 0 units";
  EXPECT_EQ(from.FindClosest({0, 0, 0}, 0)->gameObject().name(), "From");
  // Moving a node does not relink it, so From still lists Near, Far and itself, and is now too far
  // off to be the answer.
  from.transform().setPosition({1000, 0, 0});  // away, so only Near and Far are candidates
  EXPECT_EQ(from.FindClosest({0, 0, 0}, 0)->gameObject().name(), "Near") << "74 units: found";
  GameObject::Find("Near")->transform().setPosition({0, 0, 76});
  EXPECT_EQ(from.FindClosest({0, 0, 0}, 0), nullptr) << "76 units on either side: none";
  EXPECT_EQ(from.FindClosest({0, 0, 0}, 1), nullptr) << "no node of that group";
  // A point that is not a number yields no node rather than an arbitrary one.
  EXPECT_EQ(from.FindClosest(Vec3(NAN, 0, 0), 0), nullptr);
}

TEST_F(WaypointTest, OneNodeAndDuplicatePositionsLinkSanely) {
  AutoWayPoint& only = node("Only", {0, 0, 0}, 5);
  EXPECT_EQ(links(only), (Names{"Only"}));
  EXPECT_EQ(only.FindClosest({3, 0, 0}, 5), &only);
  AutoWayPoint& twin = node("Twin", {0, 0, 0}, 5);
  EXPECT_EQ(links(only), (Names{"Twin", "Only"}));
  EXPECT_EQ(links(twin), (Names{"Twin", "Only"}));
  EXPECT_EQ(only.FindClosest({1, 0, 0}, 5), &only) << "on a tie the node met first (the later in the list) stays";
  Destroy(&twin.gameObject());
  frames(1);
  // Twin leaves Only's links at a rebuild, not when it is destroyed, so the rebuild comes before
  // the check; the frame lets the destruction finish first.
  AutoWayPoint::RebuildWaypointList();
  EXPECT_EQ(links(only), (Names{"Only"})) << "a removed node drops out at the next rebuild";
}

}  // namespace
