#pragma once
// A node of a waypoint network that connects itself: it links to every node of its group that it
// reaches along a clear capsule corridor, and the network answers which linked node of a group
// lies nearest a point. The network is built as the nodes are created with the scene.
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/render/Color.h"

namespace sh {

class AutoWayPoint : public Component {
 public:
  // Every node of the scene, as the last rebuild found them.
  static std::vector<Ref<AutoWayPoint>> waypointsObj;
  static constexpr float kLineOfSightCapsuleRadius = 0.25f;
  // How far a node may lie from the point FindClosest is asked about.
  static constexpr float kFindRange = 75.0f;

  std::vector<Ref<AutoWayPoint>> connected;  // reverse scene order; a clear node links to itself
  int waypointGroup = 0;
  int waypointNumber = 0;
  unsigned capsuleMask = (1u << 1) | (1u << 3);  // colliders of layers 1 and 3 block a corridor

  void Awake() override;
  void OnDrawGizmos() override;

  // The nearest linked node of group `waypointsToFollow` within 75 units of pos, or nullptr.
  AutoWayPoint* FindClosest(const Vec3& pos, int waypointsToFollow) const;
  static void UpdateWaypoints();
  static void RebuildWaypointList();
  void RecalculateConnectedWaypoints();
};

// A solid marker sphere of the debug view.
class DrawGizmos : public Component {
 public:
  Color color = Color::green();
  float size = 1.0f;

  void OnDrawGizmos() override;
};

}  // namespace sh
