#pragma once
// Inside of the navigation server, shared by its source files only.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <map>
#include <memory>

#include "platform/engine/navigation/NavMeshWorld.h"

namespace sh {

struct NavMeshFree { void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); } };
struct NavQueryFree { void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); } };
struct CrowdFree { void operator()(dtCrowd* c) const { dtFreeCrowd(c); } };

// An agent must stand within this box of the mesh to be on it.
inline const Vec3 kPlacementReach{1.0f, 2.0f, 1.0f};
// Destinations and path ends are snapped onto the mesh within this box.
inline const Vec3 kSnapReach{4.0f, 8.0f, 4.0f};

struct NavMeshWorld::Impl {
  struct Agent {
    NavAgentParams params;
    Vec3 position{0};
    Vec3 facing = vec::forward;
    Vec3 destination{0};
    bool wantsDestination = false;
    bool stopped = false;
    bool holding = false;      // within stopping distance of the destination
    float appliedSpeed = -1;   // the speed last handed to the crowd
    int appliedTier = -1;      // the step tier last handed to the crowd
    int crowdIndex = -1;       // -1 while off the mesh
    bool refused = false;      // on the mesh, but the crowd had no room for it
    int restedFrames = 0;      // frames since the crowd last stepped it (while it rests)
    int band = 0;              // its distance band this frame (kStepClose, kStepNear or kStepFar)
    unsigned long stepBy = 0;  // the frame by which it must be stepped again (see nextStep)
  };

  int initialAgents;         // the crowd's room for a new mesh, when the agents fit in it
  int maxAgents;             // the crowd's room; grows (doubling) when it is full
  int agentLimit;            // ... up to this
  int placed = 0;            // agents in the crowd
  bool focused = false;      // agents away from the focus are stepped less often
  Vec3 focus{0};
  float nearDistance = 0;
  float closeDistance = 0;
  std::unique_ptr<dtNavMesh, NavMeshFree> mesh;
  std::unique_ptr<dtNavMeshQuery, NavQueryFree> query;
  std::unique_ptr<dtCrowd, CrowdFree> crowd;
  float crowdMaxRadius = 2.0f;  // the crowd refuses agents wider than this
  dtQueryFilter filter;
  std::string bakeError;
  NavBakeReport report;
  std::map<NavAgentId, Agent> agents;  // in id order, which the crowd's order follows
  std::vector<Agent*> byId;            // the same agents by id, for lookups every frame
  std::vector<Agent*> inOrder;         // the same agents in id order, walked every frame
  NavAgentId nextAgent = 0;
  unsigned long frame = 0;             // updates so far: the agents of a band take turns by it
  unsigned bandStride[3] = {1, 1, 1};  // frames between steps in each band at most, this update
  std::vector<dtCrowdAgent*> resting;  // the agents left out of the update under way
  NavCrowdStats stats;

  Impl(int capacity, int limit) : initialAgents(capacity), maxAgents(std::min(capacity, limit)), agentLimit(limit) {}
  bool bake(const NavGeometry& geometry, const NavBakeSettings& settings);
  void rebuildCrowd(float maxAgentRadius);
  std::unique_ptr<dtCrowd, CrowdFree> makeCrowd(int capacity) const;
  bool grow();
  bool snap(const Vec3& p, const Vec3& reach, dtPolyRef* ref, Vec3* onMesh) const;
  Agent* find(NavAgentId id);
  const Agent* find(NavAgentId id) const;
  void place(Agent& a, const Vec3& position);
  void unplace(Agent& a);
  bool requestTarget(Agent& a);
  void applySpeed(Agent& a);
  int bandOf(const Agent& a) const;
  int tierOf(const Agent& a) const;
  unsigned long nextStep(const Agent& a, const dtCrowdAgent& ca, float dt) const;
  bool restsThisFrame(const Agent& a, const dtCrowdAgent& ca) const;
  unsigned stride(const Agent& a) const;
  const dtCrowdAgent* crowdAgent(const Agent& a) const;
};

// Step tiers: close to the focus a step every frame with the crowd's careful velocity sampling;
// farther out but near, the same on every other frame; far from it a steer away from the
// neighbours on every eighth frame; and none for an agent that is not going anywhere once it
// has come to rest. The first three are also the distance bands an agent slowing to a halt is
// stepped by.
enum StepTier { kStepClose = 0, kStepNear = 1, kStepFar = 2, kStepIdle = 3 };
// Frames between two steps of an agent in a distance band at most (the agents of a band take
// turns), and seconds at most; sooner where its way turns or another agent is near (see
// NavMeshWorld::Impl::nextStep).
constexpr unsigned kBandStride[] = {1, 2, 8};
constexpr float kBandRest[] = {0.0f, 0.2f, 0.4f};

dtCrowdAgentParams toCrowdParams(const NavAgentParams& p, float speed, float maxRadius, int tier);

}  // namespace sh
