#pragma once
// A navigation agent: moves its object along paths over the baked mesh each frame (after the
// per-frame hooks), on the ground, avoiding other agents. Its public fields take effect at the
// next frame or the next call of one of its operations. Moving the object from code places the
// agent there (keeping its destination).
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/navigation/NavMeshWorld.h"

namespace sh {

class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;
  float acceleration = 8.0f;
  float angularSpeed = 120.0f;
  float radius = 0.5f;
  float height = 2.0f;
  float stoppingDistance = 0.0f;
  bool isStopped = false;
  bool updatePosition = true;
  bool updateRotation = true;

  // Sends the agent towards target; false when it is off the mesh or no mesh lies near target.
  bool SetDestination(const Vec3& target);
  Vec3 destination() const;
  // Places the agent (and its object) at a point on the mesh; false when none lies within reach.
  bool Warp(const Vec3& position);
  // Forgets the current path.
  void ResetPath();
  bool hasPath() const;
  bool isOnNavMesh() const;
  float remainingDistance() const;
  Vec3 velocity() const;
  std::vector<Vec3> pathCorners() const;
  // isOnNavMesh() and, when it is, destination(), read at once.
  bool destinationOnMesh(Vec3& destination) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationService;
  NavAgentParams params() const;
  void push();  // hands the public fields to the navigation world
  NavAgentId id_ = kNoAgent;
  unsigned long placedStamp_ = 0;
  Vec3 placedAt_{0};  // where the service last put the object (NaN: put it again)
  Vec3 placedFacing_{0};  // the facing the service last turned it to
  bool pushed_ = false;           // the fields below went to the world as they are
  NavAgentParams pushedParams_;
  bool pushedStopped_ = false;
  bool refusalLogged_ = false;
};

}  // namespace sh
