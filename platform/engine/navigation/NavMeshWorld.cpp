// Queries and agents of the navigation server; baking is in NavMeshBake.cpp.
#include "platform/engine/navigation/NavMeshWorld.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include <DetourCommon.h>

#include "platform/engine/navigation/NavMeshWorldImpl.h"

namespace sh {

namespace {

constexpr int kMaxPathPolys = 256;
constexpr float kArriveDistance = 0.05f;  // the end of a path counts as reached this close
constexpr float kInfinity = std::numeric_limits<float>::infinity();

const float* raw(const Vec3& v) { return &v.x; }
Vec3 vec3(const float* p) { return {p[0], p[1], p[2]}; }

float pathLength(const Vec3& from, const float* corners, int count) {
  float total = 0;
  Vec3 at = from;
  for (int i = 0; i < count; ++i) {
    Vec3 c = vec3(corners + i * 3);
    total += glm::length(c - at);
    at = c;
  }
  return total;
}

// What the crowd's own step does to the velocity and position of an agent with nothing new to
// steer by: the velocity changes towards the one chosen at most by the acceleration.
void carryOn(dtCrowdAgent& ca, float dt) {
  float change[3];
  dtVsub(change, ca.nvel, ca.vel);
  float most = ca.params.maxAcceleration * dt, length = dtVlen(change);
  if (length > most) dtVscale(change, change, most / length);
  dtVadd(ca.vel, ca.vel, change);
  if (dtVlen(ca.vel) > 0.0001f) dtVmad(ca.npos, ca.npos, ca.vel, dt);
  else dtVset(ca.vel, 0, 0, 0);
}

// A horizontal unit facing turned about the up axis towards another by at most maxDegrees, so
// that a turn to the opposite direction goes round, not over (the way the yaw grows).
Vec3 turnedTowards(const Vec3& facing, const Vec3& goal, float maxDegrees) {
  float ahead = facing.x * goal.x + facing.z * goal.z;   // cosine of the angle between them
  float left = facing.z * goal.x - facing.x * goal.z;    // its sine, turning as yaw grows
  float step = std::min(maxDegrees, 180.0f) * kDeg2Rad;
  float cosStep = std::cos(step);
  if (ahead >= cosStep) return goal;
  float sinStep = left < 0 ? -std::sin(step) : std::sin(step);
  return glm::normalize(Vec3(facing.x * cosStep + facing.z * sinStep, 0, facing.z * cosStep - facing.x * sinStep));
}

NavAgentParams sanitized(NavAgentParams p) {
  auto fix = [](float v, float fallback, float lo) { return std::isfinite(v) ? std::max(v, lo) : fallback; };
  NavAgentParams d;
  p.radius = fix(p.radius, d.radius, 0.01f);
  p.height = fix(p.height, d.height, 0.01f);
  p.speed = fix(p.speed, d.speed, 0.0f);
  p.acceleration = fix(p.acceleration, d.acceleration, 0.0f);
  p.angularSpeed = fix(p.angularSpeed, d.angularSpeed, 0.0f);
  p.stoppingDistance = fix(p.stoppingDistance, d.stoppingDistance, 0.0f);
  return p;
}

}  // namespace

// The crowd's ranges grow with the radius; it must stay within the radius the crowd was made for.
// A far agent keeps apart from its neighbours by steering away from them instead of sampling
// velocities, looks about less and skips the shortcuts along its corridor. An agent going
// nowhere only needs the neighbours it could touch.
dtCrowdAgentParams toCrowdParams(const NavAgentParams& p, float speed, float maxRadius, int tier) {
  bool careful = tier == kStepClose || tier == kStepNear;
  dtCrowdAgentParams c{};
  c.radius = std::min(p.radius, maxRadius);
  c.height = p.height;
  c.maxAcceleration = p.acceleration;
  c.maxSpeed = speed;
  c.collisionQueryRange = c.radius * (careful ? 12 : 6);
  if (tier == kStepIdle) c.collisionQueryRange = c.radius + maxRadius;
  c.pathOptimizationRange = c.radius * 30;
  c.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
  if (careful) c.updateFlags |= DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OBSTACLE_AVOIDANCE;
  if (tier == kStepFar) c.updateFlags |= DT_CROWD_SEPARATION;
  c.separationWeight = 2.0f;
  c.obstacleAvoidanceType = 0;
  c.queryFilterType = 0;
  return c;
}

bool NavMeshWorld::Impl::snap(const Vec3& p, const Vec3& reach, dtPolyRef* ref, Vec3* onMesh) const {
  if (!query || !isFinite(p)) return false;
  float nearest[3];
  *ref = 0;
  if (dtStatusFailed(query->findNearestPoly(raw(p), raw(reach), &filter, ref, nearest)) || !*ref)
    return false;
  *onMesh = vec3(nearest);
  return true;
}

NavMeshWorld::Impl::Agent* NavMeshWorld::Impl::find(NavAgentId id) {
  return id >= 0 && size_t(id) < byId.size() ? byId[size_t(id)] : nullptr;
}
const NavMeshWorld::Impl::Agent* NavMeshWorld::Impl::find(NavAgentId id) const {
  return id >= 0 && size_t(id) < byId.size() ? byId[size_t(id)] : nullptr;
}

const dtCrowdAgent* NavMeshWorld::Impl::crowdAgent(const Agent& a) const {
  return (crowd && a.crowdIndex >= 0) ? crowd->getAgent(a.crowdIndex) : nullptr;
}

void NavMeshWorld::Impl::place(Agent& a, const Vec3& position) {
  unplace(a);
  a.position = position;
  a.refused = false;
  dtPolyRef ref;
  Vec3 onMesh;
  if (!crowd || !snap(position, kPlacementReach, &ref, &onMesh)) return;
  if (placed >= agentLimit) {
    a.refused = true;
    return;
  }
  if (placed >= maxAgents && (maxAgents >= agentLimit || !grow())) {
    a.refused = true;
    return;
  }
  a.restedFrames = 0;
  a.stepBy = 0;
  a.appliedSpeed = (a.stopped || a.holding) ? 0.0f : a.params.speed;
  a.appliedTier = tierOf(a);
  dtCrowdAgentParams params = toCrowdParams(a.params, a.appliedSpeed, crowdMaxRadius, a.appliedTier);
  a.crowdIndex = crowd->addAgent(raw(onMesh), &params);
  if (a.crowdIndex >= 0) {
    a.position = onMesh;
    ++placed;
  } else {
    a.refused = true;
  }
}

void NavMeshWorld::Impl::unplace(Agent& a) {
  if (const dtCrowdAgent* ca = crowdAgent(a)) {
    a.position = vec3(ca->npos);
    crowd->removeAgent(a.crowdIndex);
    --placed;
  }
  a.crowdIndex = -1;
}

bool NavMeshWorld::Impl::requestTarget(Agent& a) {
  dtPolyRef ref;
  Vec3 onMesh;
  if (a.crowdIndex < 0 || !snap(a.destination, kSnapReach, &ref, &onMesh)) return false;
  a.holding = false;
  return crowd->requestMoveTarget(a.crowdIndex, ref, raw(onMesh));
}

int NavMeshWorld::Impl::bandOf(const Agent& a) const {
  if (!focused) return kStepClose;
  float away = glm::length(a.position - focus);
  return away > nearDistance ? kStepFar : away > closeDistance ? kStepNear : kStepClose;
}

int NavMeshWorld::Impl::tierOf(const Agent& a) const {
  if (!a.wantsDestination || a.stopped || a.holding) return kStepIdle;
  return bandOf(a);
}

// An agent going nowhere rests once it stands still. Any other rests between the steps of its
// band, the agents of a band taking turns so that the cost is spread evenly, unless it is due
// sooner (nextStep).
bool NavMeshWorld::Impl::restsThisFrame(const Agent& a, const dtCrowdAgent& ca) const {
  if (ca.state != DT_CROWDAGENT_STATE_WALKING) return false;
  if (a.appliedTier == kStepIdle && dtVlenSqr(ca.vel) < 1e-6f && dtVlenSqr(ca.dvel) < 1e-6f) return true;
  unsigned n = stride(a);
  return unsigned(a.restedFrames) + 1 < n && (frame + unsigned(a.crowdIndex)) % n != 0 && frame < a.stepBy;
}

// Frames between two steps of the agent at most, at this update's length.
unsigned NavMeshWorld::Impl::stride(const Agent& a) const { return bandStride[a.band]; }

// Between its steps an agent carries on towards the velocity it chose at its last step, so it is
// stepped again before that could take it past the next corner of its way (or the end of it,
// short by its stopping distance), before the way to the next two corners turns by more than a
// few degrees as it walks by them, and before it could meet the nearest agent it knows of, were
// the two to walk at each other at full speed.
unsigned long NavMeshWorld::Impl::nextStep(const Agent& a, const dtCrowdAgent& ca, float dt) const {
  constexpr float kTurn = 0.05f;  // radians the way to a corner may turn between two steps
  unsigned most = stride(a);
  if (most == 1) return frame + 1;
  float frames = float(most);
  float speed = std::sqrt(ca.vel[0] * ca.vel[0] + ca.vel[2] * ca.vel[2]);
  if (speed > 1e-3f && ca.ncorners > 0 && a.appliedTier != kStepIdle) {
    float ahead = std::sqrt(dtVdist2DSqr(ca.npos, ca.cornerVerts));
    if (ca.cornerFlags[ca.ncorners - 1] & DT_STRAIGHTPATH_END)
      ahead = std::min(ahead, pathLength(vec3(ca.npos), ca.cornerVerts, ca.ncorners) - a.params.stoppingDistance);
    frames = std::min(frames, ahead / (speed * dt));
    for (int i = 0; i < std::min(ca.ncorners, 2); ++i) {
      const float* c = &ca.cornerVerts[i * 3];
      float x = c[0] - ca.npos[0], z = c[2] - ca.npos[2];
      float turning = std::abs(ca.vel[0] * z - ca.vel[2] * x) / std::max(x * x + z * z, 1e-6f);  // radians a second
      if (turning > 1e-6f) frames = std::min(frames, kTurn / (turning * dt));
    }
  }
  if (ca.nneis > 0) {
    const dtCrowdAgent& other = *crowd->getAgent(ca.neis[0].idx);
    float gap = std::sqrt(ca.neis[0].dist) - ca.params.radius - other.params.radius;
    float closing = std::max(speed, ca.params.maxSpeed) + std::max(dtVlen(other.vel), other.params.maxSpeed);
    if (closing > 1e-3f) frames = std::min(frames, gap / (closing * dt));
  }
  return frame + unsigned(std::max(1.0f, frames));
}

void NavMeshWorld::Impl::applySpeed(Agent& a) {
  float speed = (a.stopped || a.holding) ? 0.0f : a.params.speed;
  int tier = tierOf(a);
  if (a.crowdIndex < 0 || (speed == a.appliedSpeed && tier == a.appliedTier)) return;
  bool careful = tier == kStepClose || tier == kStepNear;
  bool wasCareful = a.appliedTier == kStepClose || a.appliedTier == kStepNear;
  // Told to stop, sent on or let go: it is stepped at once rather than carrying on at the velocity
  // it chose before (a far agent shot dead halts where a near one would).
  a.stepBy = 0;
  a.restedFrames = 0;
  a.appliedSpeed = speed;
  a.appliedTier = tier;
  dtCrowdAgentParams params = toCrowdParams(a.params, speed, crowdMaxRadius, tier);
  crowd->updateAgentParameters(a.crowdIndex, &params);
  // The walls about it were not looked up while it had no use for them (see update): now they are.
  if (careful && !wasCareful) {
    dtCrowdAgent& ca = *crowd->getEditableAgent(a.crowdIndex);
    if (ca.corridor.getFirstPoly())
      ca.boundary.update(ca.corridor.getFirstPoly(), ca.npos, ca.params.collisionQueryRange, query.get(), &filter);
  }
}

std::unique_ptr<dtCrowd, CrowdFree> NavMeshWorld::Impl::makeCrowd(int capacity) const {
  std::unique_ptr<dtCrowd, CrowdFree> made(dtAllocCrowd());
  if (!made || !made->init(capacity, crowdMaxRadius, mesh.get())) return nullptr;
  // The careful sampling of the agents near the focus.
  dtObstacleAvoidanceParams near = *made->getObstacleAvoidanceParams(0);
  near.adaptiveDivs = 7;
  near.adaptiveRings = 2;
  near.adaptiveDepth = 3;
  made->setObstacleAvoidanceParams(0, &near);
  return made;
}

// A new mesh: a new crowd, with room for the agents there are (Detour walks all of its room
// several times a step), which takes every agent again.
void NavMeshWorld::Impl::rebuildCrowd(float maxAgentRadius) {
  for (auto& [id, a] : agents) unplace(a);
  crowd.reset();
  placed = 0;
  if (!mesh) return;
  maxAgents = std::min(initialAgents, agentLimit);
  while (maxAgents < int(agents.size()) && maxAgents < agentLimit) maxAgents = std::min(maxAgents * 2, agentLimit);
  crowdMaxRadius = maxAgentRadius;
  crowd = makeCrowd(maxAgents);
  if (!crowd) return;
  for (auto& [id, a] : agents) {
    place(a, a.position);
    if (a.wantsDestination) requestTarget(a);
  }
}

// A full crowd makes room: a new one twice the size takes over every agent as it stands (its
// path, velocities and target), in the same order, so that growing changes nothing the agents
// do. Only the walls each agent knows are looked up again, and a path being searched for is
// asked for again.
bool NavMeshWorld::Impl::grow() {
  int capacity = std::min(maxAgents * 2, agentLimit);
  std::unique_ptr<dtCrowd, CrowdFree> bigger = makeCrowd(capacity);
  if (!bigger) return false;
  std::vector<Agent*> byIndex(size_t(maxAgents), nullptr);
  for (auto& [id, a] : agents)
    if (a.crowdIndex >= 0) byIndex[size_t(a.crowdIndex)] = &a;
  std::vector<int> moved(size_t(maxAgents), -1);
  for (int i = 0; i < maxAgents; ++i) {
    if (!byIndex[size_t(i)]) continue;
    const dtCrowdAgent& from = *crowd->getAgent(i);
    int j = bigger->addAgent(from.npos, &from.params);
    if (j < 0) return false;  // cannot happen: the new crowd has room for all
    moved[size_t(i)] = j;
    dtCrowdAgent& to = *bigger->getEditableAgent(j);
    to.state = from.state;
    to.partial = from.partial;
    to.corridor.reset(from.corridor.getFirstPoly(), from.corridor.getPos());
    to.corridor.setCorridor(from.corridor.getTarget(), from.corridor.getPath(), from.corridor.getPathCount());
    // The walls about it, looked up where it last looked them up.
    if (from.boundary.getCenter()[0] != FLT_MAX)
      to.boundary.update(from.corridor.getFirstPoly(), from.boundary.getCenter(), from.params.collisionQueryRange,
                         query.get(), &filter);
    to.topologyOptTime = from.topologyOptTime;
    to.desiredSpeed = from.desiredSpeed;
    dtVcopy(to.npos, from.npos);
    dtVcopy(to.disp, from.disp);
    dtVcopy(to.dvel, from.dvel);
    dtVcopy(to.nvel, from.nvel);
    dtVcopy(to.vel, from.vel);
    std::copy_n(from.cornerVerts, DT_CROWDAGENT_MAX_CORNERS * 3, to.cornerVerts);
    std::copy_n(from.cornerFlags, DT_CROWDAGENT_MAX_CORNERS, to.cornerFlags);
    std::copy_n(from.cornerPolys, DT_CROWDAGENT_MAX_CORNERS, to.cornerPolys);
    to.ncorners = from.ncorners;
    to.targetState = from.targetState;
    to.targetRef = from.targetRef;
    dtVcopy(to.targetPos, from.targetPos);
    to.targetReplan = from.targetReplan;
    to.targetReplanTime = from.targetReplanTime;
    if (to.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) to.targetState = DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE;
  }
  // Neighbours are known by their place in the crowd.
  for (int i = 0; i < maxAgents; ++i) {
    if (moved[size_t(i)] < 0) continue;
    const dtCrowdAgent& from = *crowd->getAgent(i);
    dtCrowdAgent& to = *bigger->getEditableAgent(moved[size_t(i)]);
    to.nneis = 0;
    for (int k = 0; k < from.nneis; ++k)
      if (from.neis[k].idx >= 0 && from.neis[k].idx < maxAgents && moved[size_t(from.neis[k].idx)] >= 0)
        to.neis[to.nneis++] = {moved[size_t(from.neis[k].idx)], from.neis[k].dist};
  }
  for (int i = 0; i < maxAgents; ++i)
    if (byIndex[size_t(i)]) byIndex[size_t(i)]->crowdIndex = moved[size_t(i)];
  crowd = std::move(bigger);
  maxAgents = capacity;
  return true;
}

NavMeshWorld::NavMeshWorld(int maxAgents, int agentLimit)
    : impl_(std::make_unique<Impl>(std::max(1, maxAgents), std::max(1, agentLimit))) {
  impl_->filter.setIncludeFlags(0xffff);
}
NavMeshWorld::~NavMeshWorld() {
  // Agents leave the crowd before the mesh it refers to goes.
  impl_->crowd.reset();
}

bool NavMeshWorld::bake(const NavGeometry& geometry, const NavBakeSettings& settings) {
  impl_->crowd.reset();  // it refers to the mesh about to be replaced
  impl_->placed = 0;
  for (auto& [id, a] : impl_->agents) a.crowdIndex = -1;
  bool ok = impl_->bake(geometry, settings);
  impl_->rebuildCrowd(std::max(2.0f, settings.agentRadius * 2));
  return ok;
}

void NavMeshWorld::clear() {
  impl_->crowd.reset();
  impl_->placed = 0;
  for (auto& [id, a] : impl_->agents) a.crowdIndex = -1;
  impl_->query.reset();
  impl_->mesh.reset();
}

bool NavMeshWorld::hasMesh() const { return impl_->mesh != nullptr; }

int NavMeshWorld::polygonCount() const {
  if (!impl_->mesh) return 0;
  const dtNavMesh& m = *impl_->mesh;
  int count = 0;
  for (int i = 0; i < m.getMaxTiles(); ++i) {
    const dtMeshTile* tile = m.getTile(i);
    if (tile && tile->header) count += tile->header->polyCount;
  }
  return count;
}

const dtNavMesh* NavMeshWorld::detourMesh() const { return impl_->mesh.get(); }

const std::string& NavMeshWorld::lastBakeError() const { return impl_->bakeError; }

const NavBakeReport& NavMeshWorld::lastBakeReport() const { return impl_->report; }

bool NavMeshWorld::samplePosition(const Vec3& p, float maxDistance, Vec3* onMesh) const {
  if (!(maxDistance > 0) || !std::isfinite(maxDistance)) return false;
  dtPolyRef ref;
  Vec3 nearest;
  if (!impl_->snap(p, Vec3(maxDistance), &ref, &nearest) || glm::length(nearest - p) > maxDistance)
    return false;
  if (onMesh) *onMesh = nearest;
  return true;
}

NavPath NavMeshWorld::calculatePath(const Vec3& start, const Vec3& end) const {
  NavPath out;
  dtPolyRef startRef, endRef;
  Vec3 from, to;
  if (!impl_->snap(start, kSnapReach, &startRef, &from) || !impl_->snap(end, kSnapReach, &endRef, &to))
    return out;
  dtPolyRef polys[kMaxPathPolys];
  int count = 0;
  dtStatus status = impl_->query->findPath(startRef, endRef, raw(from), raw(to), &impl_->filter,
                                           polys, &count, kMaxPathPolys);
  if (dtStatusFailed(status) || count == 0) return out;
  if (polys[count - 1] != endRef) {
    float closest[3];
    impl_->query->closestPointOnPoly(polys[count - 1], raw(to), closest, nullptr);
    to = vec3(closest);
  }
  float corners[kMaxPathPolys * 3];
  int cornerCount = 0;
  impl_->query->findStraightPath(raw(from), raw(to), polys, count, corners, nullptr, nullptr,
                                 &cornerCount, kMaxPathPolys);
  if (cornerCount == 0) return out;
  out.status = (polys[count - 1] == endRef && !dtStatusDetail(status, DT_PARTIAL_RESULT))
                   ? NavPathStatus::Complete
                   : NavPathStatus::Partial;
  for (int i = 0; i < cornerCount; ++i) out.corners.push_back(vec3(corners + i * 3));
  return out;
}

NavAgentId NavMeshWorld::addAgent(const Vec3& position, const NavAgentParams& params) {
  NavAgentId id = impl_->nextAgent++;
  Impl::Agent& a = impl_->agents[id];
  if (impl_->byId.size() <= size_t(id)) impl_->byId.resize(size_t(id) + 1, nullptr);
  impl_->byId[size_t(id)] = &a;
  impl_->inOrder.push_back(&a);  // ids only grow
  a.params = sanitized(params);
  impl_->place(a, isFinite(position) ? position : Vec3(0));
  return id;
}

void NavMeshWorld::removeAgent(NavAgentId id) {
  if (Impl::Agent* a = impl_->find(id)) {
    impl_->unplace(*a);
    auto& order = impl_->inOrder;
    order.erase(std::find(order.begin(), order.end(), a));
    impl_->agents.erase(id);
    impl_->byId[size_t(id)] = nullptr;
  }
}

void NavMeshWorld::setAgentParams(NavAgentId id, const NavAgentParams& params) {
  Impl::Agent* a = impl_->find(id);
  if (!a) return;
  a->params = sanitized(params);
  a->appliedSpeed = -1;
  impl_->applySpeed(*a);
}

NavAgentParams NavMeshWorld::agentParams(NavAgentId id) const {
  const Impl::Agent* a = impl_->find(id);
  return a ? a->params : NavAgentParams{};
}

bool NavMeshWorld::setDestination(NavAgentId id, const Vec3& destination) {
  Impl::Agent* a = impl_->find(id);
  if (!a || !isFinite(destination)) return false;
  a->destination = destination;
  a->wantsDestination = impl_->requestTarget(*a);
  return a->wantsDestination;
}

void NavMeshWorld::setStopped(NavAgentId id, bool stopped) {
  if (Impl::Agent* a = impl_->find(id)) {
    a->stopped = stopped;
    impl_->applySpeed(*a);
  }
}

void NavMeshWorld::resetPath(NavAgentId id) {
  Impl::Agent* a = impl_->find(id);
  if (!a) return;
  a->wantsDestination = false;
  a->holding = false;
  if (a->crowdIndex >= 0) impl_->crowd->resetMoveTarget(a->crowdIndex);
  impl_->applySpeed(*a);
}

bool NavMeshWorld::warp(NavAgentId id, const Vec3& position) {
  Impl::Agent* a = impl_->find(id);
  if (!a || !isFinite(position)) return false;
  a->wantsDestination = false;
  a->holding = false;
  impl_->place(*a, position);
  return a->crowdIndex >= 0;
}

void NavMeshWorld::setFacing(NavAgentId id, const Vec3& direction) {
  Vec3 flat = normalizedOrZero(Vec3(direction.x, 0, direction.z));
  if (Impl::Agent* a = impl_->find(id))
    if (flat != Vec3(0)) a->facing = flat;
}

NavAgentState NavMeshWorld::agentState(NavAgentId id) const {
  NavAgentState s;
  const Impl::Agent* a = impl_->find(id);
  if (!a) return s;
  s.position = a->position;
  s.facing = a->facing;
  s.destination = a->destination;
  s.stopped = a->stopped;
  s.refused = a->refused;
  if (const dtCrowdAgent* ca = impl_->crowdAgent(*a)) {
    s.onMesh = true;
    s.velocity = vec3(ca->vel);
    constexpr NavStepTier kTiers[] = {NavStepTier::Close, NavStepTier::Near, NavStepTier::Far, NavStepTier::Idle};
    s.tier = kTiers[a->appliedTier];
    s.hasPath = a->wantsDestination && ca->targetState != DT_CROWDAGENT_TARGET_NONE &&
                ca->targetState != DT_CROWDAGENT_TARGET_FAILED;
    s.pathPartial = s.hasPath && ca->partial;
  }
  return s;
}

bool NavMeshWorld::destinationOnMesh(NavAgentId id, Vec3& destination) const {
  const Impl::Agent* a = impl_->find(id);
  if (!a || !impl_->crowdAgent(*a)) return false;
  destination = a->destination;
  return true;
}

std::vector<Vec3> NavMeshWorld::agentPathCorners(NavAgentId id) const {
  const Impl::Agent* a = impl_->find(id);
  const dtCrowdAgent* ca = a ? impl_->crowdAgent(*a) : nullptr;
  if (!ca || !agentState(id).hasPath || ca->targetState != DT_CROWDAGENT_TARGET_VALID) return {};
  // The crowd keeps only the next few corners; the corridor holds the whole path.
  float corners[kMaxPathPolys * 3];
  int n = 0;
  impl_->query->findStraightPath(ca->npos, ca->corridor.getTarget(), ca->corridor.getPath(),
                                 ca->corridor.getPathCount(), corners, nullptr, nullptr, &n,
                                 kMaxPathPolys);
  std::vector<Vec3> out;
  for (int i = 0; i < n; ++i) out.push_back(vec3(corners + i * 3));
  return out;
}

float NavMeshWorld::remainingDistance(NavAgentId id) const {
  NavAgentState s = agentState(id);
  if (!s.hasPath) return kInfinity;
  std::vector<Vec3> corners = agentPathCorners(id);
  if (corners.empty()) return kInfinity;
  return pathLength(s.position, raw(corners.front()), int(corners.size()));
}

void NavMeshWorld::setFocus(const Vec3& point, float nearDistance, float closeDistance) {
  impl_->focused = isFinite(point) && nearDistance > 0 && std::isfinite(nearDistance);
  impl_->focus = point;
  impl_->nearDistance = nearDistance;
  impl_->closeDistance = std::isnan(closeDistance) ? nearDistance : std::min(std::max(closeDistance, 0.0f), nearDistance);
}

void NavMeshWorld::clearFocus() { impl_->focused = false; }

int NavMeshWorld::crowdCapacity() const { return impl_->maxAgents; }

void NavMeshWorld::setAgentLimit(int limit) { impl_->agentLimit = std::max(1, limit); }

const NavCrowdStats& NavMeshWorld::lastUpdateStats() const { return impl_->stats; }

void NavMeshWorld::update(float dt) {
  Impl& m = *impl_;
  if (!m.crowd || !(dt > 0) || !std::isfinite(dt)) return;
  ++m.frame;
  for (int band = 0; band < 3; ++band) {
    float inTime = std::floor(kBandRest[band] / dt + 1e-3f);
    m.bandStride[band] = unsigned(std::clamp(inTime, 1.0f, float(kBandStride[band])));
  }
  m.stats = {};
  m.resting.clear();
  for (Impl::Agent* agent : m.inOrder) {
    Impl::Agent& a = *agent;
    if (a.crowdIndex < 0) continue;
    dtCrowdAgent* ca = m.crowd->getEditableAgent(a.crowdIndex);
    if (a.wantsDestination && ca->targetState == DT_CROWDAGENT_TARGET_VALID) {
      bool nearEnd = ca->ncorners > 0 && (ca->cornerFlags[ca->ncorners - 1] & DT_STRAIGHTPATH_END);
      float left = nearEnd ? pathLength(vec3(ca->npos), ca->cornerVerts, ca->ncorners) : kInfinity;
      if (ca->ncorners == 0) left = 0;
      if (left <= kArriveDistance && a.params.stoppingDistance <= kArriveDistance) {
        a.wantsDestination = false;  // reached: the path is done
        a.holding = false;
        m.crowd->resetMoveTarget(a.crowdIndex);
      } else {
        a.holding = left <= a.params.stoppingDistance;
      }
    }
    a.band = m.bandOf(a);
    m.applySpeed(a);
    if (a.appliedTier == kStepClose || a.appliedTier == kStepNear) {
      // Nothing to avoid within its look about at its last step (no agent, no wall): the
      // velocity it wants is the one it takes, without sampling others.
      bool alone = ca->nneis == 0 && ca->boundary.getSegmentCount() == 0;
      if (alone) ca->params.updateFlags &= ~DT_CROWD_OBSTACLE_AVOIDANCE;
      else ca->params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    }
    if (m.restsThisFrame(a, *ca)) {
      // The crowd leaves an agent that is not walking as it is; the others still see it. It
      // carries on towards the velocity it last chose, as the crowd would move it, and the step
      // that follows takes the way it went along the mesh.
      ca->state = DT_CROWDAGENT_STATE_INVALID;
      m.resting.push_back(ca);
      carryOn(*ca, dt);
      ++a.restedFrames;
      ++m.stats.resting;
      continue;
    }
    a.restedFrames = 0;
    a.stepBy = 0;
    if (ca->state != DT_CROWDAGENT_STATE_WALKING) continue;
    ++m.stats.stepped;
    if (a.appliedTier != kStepClose && a.appliedTier != kStepNear) {
      // Only the velocity sampling looks at the walls about an agent. For one that does not
      // sample, the crowd's look-up of them, due when it has moved on a little, is made the
      // smallest there is, so the crowd finds them up to date.
      float again = ca->params.collisionQueryRange * 0.25f;
      if (dtVdist2DSqr(ca->npos, ca->boundary.getCenter()) > again * again || !ca->boundary.isValid(m.query.get(), &m.filter))
        ca->boundary.update(ca->corridor.getFirstPoly(), ca->npos, 0, m.query.get(), &m.filter);
    }
  }
  m.crowd->update(dt, nullptr);
  for (dtCrowdAgent* ca : m.resting) ca->state = DT_CROWDAGENT_STATE_WALKING;
  m.stats.velocitySamples = m.crowd->getVelocitySampleCount();
  for (Impl::Agent* agent : m.inOrder) {
    Impl::Agent& a = *agent;
    const dtCrowdAgent* ca = m.crowdAgent(a);
    if (!ca) continue;
    if (a.restedFrames == 0) a.stepBy = m.nextStep(a, *ca, dt);
    a.position = vec3(ca->npos);
    Vec3 flat(ca->vel[0], 0, ca->vel[2]);
    float speed = glm::length(flat);
    if (speed > 0.1f) a.facing = turnedTowards(a.facing, flat / speed, a.params.angularSpeed * dt);
  }
}

}  // namespace sh
