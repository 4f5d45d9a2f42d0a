/*
 * Adapts a component to an agent that lives in the navigation world: path, velocity and mesh state
 * stay there and are fetched by id_ on each query, while the tunable fields stay here and are
 * copied over by push(). Enabling attaches the component to NavigationService and disabling
 * detaches it. While id_ is kNoAgent, operations do nothing and queries return neutral values.
 */
#include "platform/engine/navigation/NavMeshAgent.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/navigation/NavMesh.h"

namespace sh {

NavAgentParams NavMeshAgent::params() const {
  // Values go by position and all six are floats, so a swapped pair would still compile.
  return {radius, height, speed, acceleration, angularSpeed, stoppingDistance};
}

void NavMeshAgent::push() {
  if (id_ == kNoAgent) return;
  // Only what changed since the last push goes to the world (every agent is pushed every frame).
  NavAgentParams p = params();
  // A parameter added to params() must be compared here too, or a change to it alone would not be
  // sent.
  bool same = pushed_ && p.radius == pushedParams_.radius && p.height == pushedParams_.height &&
              p.speed == pushedParams_.speed && p.acceleration == pushedParams_.acceleration &&
              p.angularSpeed == pushedParams_.angularSpeed && p.stoppingDistance == pushedParams_.stoppingDistance;
  if (same && isStopped == pushedStopped_) return;
  NavMeshWorld& w = NavigationService::get().world();
  if (!same) w.setAgentParams(id_, p);
  // Sent apart from the parameters: raising speed from 3.5 to 5 calls setAgentParams only, while
  // the first push sends both.
  if (!pushed_ || isStopped != pushedStopped_) w.setStopped(id_, isStopped);
  pushed_ = true;
  pushedParams_ = p;
  pushedStopped_ = isStopped;
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
  if (id_ == kNoAgent) return false;
  // Fields changed since the last frame must reach the world before the request does.
  push();
  return NavigationService::get().world().setDestination(id_, target);
}

Vec3 NavMeshAgent::destination() const {
  return id_ == kNoAgent ? transform().position() : NavigationService::get().world().agentState(id_).destination;
}

bool NavMeshAgent::Warp(const Vec3& position) {
  if (id_ == kNoAgent) return false;
  NavMeshWorld& w = NavigationService::get().world();
  bool placed = w.warp(id_, position);
  // Runs even when the warp fails, so the object ends up where the world holds the agent, not
  // necessarily at position.
  transform().setPosition(w.agentState(id_).position);
  placedStamp_ = transform().worldStamp();
  placedAt_ = transform().position();
  return placed;
}

void NavMeshAgent::ResetPath() {
  if (id_ != kNoAgent) NavigationService::get().world().resetPath(id_);
}

bool NavMeshAgent::hasPath() const {
  return id_ != kNoAgent && NavigationService::get().world().agentState(id_).hasPath;
}

bool NavMeshAgent::destinationOnMesh(Vec3& destination) const {
  // Without an agent the call is short-circuited and destination keeps the caller's value.
  return id_ != kNoAgent && NavigationService::get().world().destinationOnMesh(id_, destination);
}

bool NavMeshAgent::isOnNavMesh() const {
  return id_ != kNoAgent && NavigationService::get().world().agentState(id_).onMesh;
}

float NavMeshAgent::remainingDistance() const {
  // Zero also means no agent, so test isOnNavMesh() before reading it as arrival.
  return id_ == kNoAgent ? 0.0f : NavigationService::get().world().remainingDistance(id_);
}

Vec3 NavMeshAgent::velocity() const {
  return id_ == kNoAgent ? Vec3(0) : NavigationService::get().world().agentState(id_).velocity;
}

std::vector<Vec3> NavMeshAgent::pathCorners() const {
  return id_ == kNoAgent ? std::vector<Vec3>{} : NavigationService::get().world().agentPathCorners(id_);
}

void NavMeshAgent::OnEnable() { NavigationService::get().attach(*this); }
void NavMeshAgent::OnDisable() { NavigationService::get().detach(*this); }

SH_REFLECT(NavMeshAgent) {
  // Values written through these pointers bypass the world until the next push().
  cls.field("speed", &NavMeshAgent::speed);
  cls.field("acceleration", &NavMeshAgent::acceleration);
  cls.field("angularSpeed", &NavMeshAgent::angularSpeed);
  cls.field("radius", &NavMeshAgent::radius);
  cls.field("height", &NavMeshAgent::height);
  cls.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
  cls.field("isStopped", &NavMeshAgent::isStopped);
  cls.field("updatePosition", &NavMeshAgent::updatePosition);
  cls.field("updateRotation", &NavMeshAgent::updateRotation);
  cls.method("ResetPath", &NavMeshAgent::ResetPath);
}

}  // namespace sh
