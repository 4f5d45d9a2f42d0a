/*
 * Fills an empty route from its object's children and translates between list indices and
 * waypoints.
 */
#include "platform/kit/WaypointGroup.h"

#include "platform/engine/Reflection.h"

namespace sh {

void WaypointGroup::Awake() {
  if (!wayPoints.empty()) return;
  for (Transform* child : transform().children()) wayPoints.emplace_back(child);
}

Transform* WaypointGroup::at(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return wayPoints[static_cast<size_t>(index)].get();
}

int WaypointGroup::indexOf(const Transform* waypoint) const {
  if (!waypoint) return -1;
  // Emptied entries give null and are passed over; a waypoint listed twice gives its first index.
  for (int i = 0; i < count(); ++i)
    if (wayPoints[static_cast<size_t>(i)].get() == waypoint) return i;
  return -1;
}

SH_REFLECT(WaypointGroup) {}

}  // namespace sh
