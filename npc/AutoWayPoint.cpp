/*
 * Keeps one shared list of all waypoints and links those of the same group that have a clear
 * corridor between them. Each node rebuilds the whole network as it awakes, so links made while
 * the list was still short are replaced by later rebuilds. Searches then use only a node's stored
 * links and run no physics. Moving a node or an obstacle therefore needs a new rebuild before
 * searches notice it.
 */
#include "npc/AutoWayPoint.h"

#include "platform/engine/Reflection.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Gizmos.h"

namespace sh {

std::vector<Ref<AutoWayPoint>> AutoWayPoint::waypointsObj;

void AutoWayPoint::Awake() { RebuildWaypointList(); }

void AutoWayPoint::UpdateWaypoints() { RebuildWaypointList(); }

void AutoWayPoint::RebuildWaypointList() {
  waypointsObj.clear();
  for (AutoWayPoint* node : FindObjectsOfType<AutoWayPoint>()) waypointsObj.emplace_back(node);
  // Linking waits for a second loop because each node tests itself against the complete list.
  for (auto it = waypointsObj.rbegin(); it != waypointsObj.rend(); ++it)
    if (AutoWayPoint* node = it->get()) node->RecalculateConnectedWaypoints();
}

void AutoWayPoint::RecalculateConnectedWaypoints() {
  connected.clear();
  const Vec3 from = transform().position();
  for (auto it = waypointsObj.rbegin(); it != waypointsObj.rend(); ++it) {
    AutoWayPoint* other = it->get();
    if (!other || other->waypointGroup != waypointGroup) continue;
    // A hit anywhere in the capsule rules the link out.
    if (Physics::CheckCapsule(from, other->transform().position(), kLineOfSightCapsuleRadius, capsuleMask)) continue;
    connected.emplace_back(other);
  }
}

AutoWayPoint* AutoWayPoint::FindClosest(const Vec3& pos, int waypointsToFollow) const {
  if (!isFinite(pos)) return nullptr;
  AutoWayPoint* best = nullptr;
  // Starting at the limit makes it exclusive: a node at exactly 75 units is not found.
  float bestDistance = kFindRange;
  for (auto it = connected.rbegin(); it != connected.rend(); ++it) {
    AutoWayPoint* node = it->get();
    if (!node || node->waypointGroup != waypointsToFollow) continue;
    float d = distance(node->transform().position(), pos);
    if (d < bestDistance) best = node, bestDistance = d;
  }
  return best;
}

// The links of the node picked in the debug view's inspector: green where the straight line is
// clear of every collider, red where something stands in it.
void AutoWayPoint::OnDrawGizmos() {
  if (Gizmos::selected.get() != &gameObject()) return;
  // Rebuilt on each draw while a node is selected, so the lines follow nodes that are being moved.
  RebuildWaypointList();
  const Vec3 from = transform().position();
  for (const Ref<AutoWayPoint>& r : connected) {
    const AutoWayPoint* node = r.get();
    if (!node || node == this) continue;
    const Vec3 to = node->transform().position();
    Gizmos::color = Physics::Linecast(from, to) ? Color::red() : Color::green();
    Gizmos::DrawLine(from, to);
  }
}

void DrawGizmos::OnDrawGizmos() {
  Gizmos::color = color;
  Gizmos::DrawSphere(transform().position(), size);
}

SH_REFLECT(AutoWayPoint) {
  cls.field("waypointGroup", &AutoWayPoint::waypointGroup);
  cls.field("waypointNumber", &AutoWayPoint::waypointNumber);
  cls.method("RecalculateConnectedWaypoints", &AutoWayPoint::RecalculateConnectedWaypoints);
}

SH_REFLECT(DrawGizmos) { cls.field("size", &DrawGizmos::size); }

}  // namespace sh
