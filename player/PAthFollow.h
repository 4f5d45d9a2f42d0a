#pragma once
// A path walker: moves a walking figure or a vehicle round a loop of waypoints and stops for
// what its test rays meet. The sign of `distanceToTruck` picks the mode: negative is a walker
// (an animator with the "Walk" flag; it sounds its emitter at the third and fourth stop of every
// four), above 5 a vehicle (it sets `pauseTyre` from its second stop of a cycle, and runs at
// double speed for 4.2 s while something tagged "Play" or "traffic" follows close behind);
// 0 to 5 keeps the object still.
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/physics/Physics.h"

namespace sh {

class PAthFollow : public Component {
 public:
  static constexpr float kWalkerStop = 3.0f;
  static constexpr float kVehicleStop = 0.5f;
  static constexpr float kSpeedUp = 4.2f;

  float height = 0.5f;  // the test rays start this far above the object's position
  std::vector<Ref<Transform>> wayPointList;
  float distanceToTruck = 10.0f;  // forward ray length; its sign and size pick the mode
  int currentWayPoint = 0;
  float speed = 4.0f;         // units per second
  float Rotate_Speed = 4.0f;  // radians per second
  float t = 0.0f;             // the length of the last stop
  Ref<Transform> targetWayPoint;
  RaycastHit hit;  // the last hit of a test ray
  bool nowMove = true;
  bool walkMan = false;
  float tempSpeed = 0.0f;  // `speed` as it was at start
  bool pauseTyre = false;
  bool incresse = false;  // a speed-up is in force
  int HornCounter = 0;    // stops counted in the current cycle

  void Start() override;
  void Update() override;
  // One step towards the target waypoint.
  void walk();

  bool walkerMode() const { return distanceToTruck < 0.0f; }
  bool vehicleMode() const { return distanceToTruck > 5.0f; }

 private:
  Routine make();
  Routine makeSlowSpeed();
  void walkerStep(const Vec3& origin, const Vec3& forward);
  void vehicleStep(const Vec3& origin, const Vec3& forward);
  // Casts a test ray; true when it meets an object with one of the tags.
  bool meets(const Vec3& origin, const Vec3& direction, float length, std::initializer_list<const char*> tags);
  void setWalk(bool walking);
  bool emptyLogged_ = false;
};

}  // namespace sh
