#pragma once
// A patrol route: an ordered list of waypoint placements. Left empty in the scene, it takes its
// own children in order when it is created.
#include <vector>

#include "platform/engine/Engine.h"

namespace sh {

class WaypointGroup : public Component {
 public:
  std::vector<Ref<Transform>> wayPoints;  // entries may be empty (a deleted marker)

  void Awake() override;

  int count() const { return static_cast<int>(wayPoints.size()); }
  // The entry at index, or nullptr when the index is out of range or the entry is empty.
  Transform* at(int index) const;
  // The index of a waypoint in the list, or -1.
  int indexOf(const Transform* waypoint) const;
};

}  // namespace sh
