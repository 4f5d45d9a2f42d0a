#pragma once
// The navigation server: bakes walkable triangle soup into a Detour mesh with Recast, answers
// nearest-point and path queries, and moves agents along paths with DetourCrowd (steering,
// avoidance, staying on the ground). It knows nothing of scene objects.
//
// Agents keep their ids across re-bakes: a bake re-places every agent on the new mesh. An agent
// that finds no mesh within reach of its position is off the mesh: it keeps its position and
// does not move until warped onto the mesh. Degenerate or NaN input bakes nothing and finds
// nothing; nothing is logged.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

class dtNavMesh;

namespace sh {

struct NavBakeSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentClimb = 0.4f;      // tallest step an agent walks up
  float agentSlope = 45.0f;     // degrees
  float cellSize = 0;           // voxel size across; 0 picks agentRadius / 2
  float cellHeight = 0;         // voxel size up; 0 picks 0.05 (more for very tall geometry)
  int tileSize = 0;             // tile edge in cells; 0 bakes one tile
  int workerThreads = 0;        // threads building tiles side by side; 0 uses every core
};

// How the last bake went.
struct NavBakeReport {
  bool reused = false;  // the tiles of an earlier bake of the same geometry and settings
  int tiles = 0;
  int workers = 0;      // threads that built tiles (0 when reused)
};

// Walkable static geometry: triangles in world space, faces up by (v1-v0)x(v2-v0).
struct NavGeometry {
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;
  // Appends an axis-aligned or rotated box as 12 triangles facing out.
  void addBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation = kIdentity);
  // Appends triangles with a transform applied.
  void addMesh(const std::vector<Vec3>& localVertices, const std::vector<std::uint32_t>& localIndices,
               const Mat4& localToWorld);

  // A mesh held by reference, which must never change while it is held (the collision world
  // keeps meshes by the same rule): its triangles join the lists above only when a bake builds
  // tiles (`resolved`), possibly on another thread, and a bake that meets the same meshes at the
  // same placements, with the same triangles besides, takes tiles kept from before without
  // reading a vertex of them.
  void addMesh(std::shared_ptr<const std::vector<Vec3>> localVertices,
               std::shared_ptr<const std::vector<std::uint32_t>> localIndices, const Mat4& localToWorld);
  struct HeldMesh {
    std::shared_ptr<const std::vector<Vec3>> vertices;
    std::shared_ptr<const std::vector<std::uint32_t>> indices;
    Mat4 localToWorld{1.0f};
    size_t vertexAt = 0, indexAt = 0;  // where in the lists above its triangles go
  };
  std::vector<HeldMesh> held;
  // No triangles at all, held ones included.
  bool empty() const;
  // Every triangle in the lists, in the order they were added; nothing held.
  NavGeometry resolved() const;
};

enum class NavPathStatus { Complete, Partial, Invalid };

struct NavPath {
  NavPathStatus status = NavPathStatus::Invalid;
  std::vector<Vec3> corners;  // start, turns, end (the reachable end when partial)
};

using NavAgentId = int;
constexpr NavAgentId kNoAgent = -1;

struct NavAgentParams {
  float radius = 0.5f;
  float height = 2.0f;
  float speed = 3.5f;
  float acceleration = 8.0f;
  float angularSpeed = 120.0f;     // degrees per second the facing turns towards the motion
  float stoppingDistance = 0.0f;   // the agent holds when this close to its destination
};

// How the crowd steps an agent (see NavMeshWorld::setFocus): close to the focus every frame with
// a careful avoidance; farther out but near, the same every other frame; far from it every
// eighth frame, keeping apart from its neighbours by a cheaper steer; with nowhere to go, not at
// all once it has come to rest (the others still steer round it and collide with it). Between
// its steps an agent carries on towards the velocity it last chose; it is stepped sooner where
// its way turns or ends or another agent is near, and at least every 0.2 s near, 0.4 s far.
enum class NavStepTier { Close, Near, Far, Idle };

// What the last update did, for tests and benchmarks.
struct NavCrowdStats {
  int stepped = 0;          // agents the crowd moved
  int resting = 0;          // agents on the mesh it left as they were
  int velocitySamples = 0;  // velocities the avoidance tried, over all agents
};

// What the component layer reads back each frame.
struct NavAgentState {
  Vec3 position{0};
  Vec3 velocity{0};
  Vec3 facing = vec::forward;      // horizontal unit vector, turned at angularSpeed
  Vec3 destination{0};
  bool onMesh = false;
  bool hasPath = false;
  bool stopped = false;
  bool pathPartial = false;
  bool refused = false;            // on the mesh, but the crowd had no room for it
  NavStepTier tier = NavStepTier::Idle;
};

class NavMeshWorld {
 public:
  // The crowd starts with room for maxAgents and doubles its room whenever it is full, up to
  // agentLimit agents; an agent beyond that stays where it is, with `refused` set. Growing
  // changes nothing the agents do. A bake starts again from maxAgents, or from as much room as
  // the agents there are need.
  explicit NavMeshWorld(int maxAgents = 64, int agentLimit = 8192);
  ~NavMeshWorld();
  NavMeshWorld(const NavMeshWorld&) = delete;
  NavMeshWorld& operator=(const NavMeshWorld&) = delete;

  // Replaces the mesh with one baked from geometry; false (and no mesh) when nothing is walkable.
  // Geometry and settings met before in this run (by any world) reuse that bake's tiles.
  bool bake(const NavGeometry& geometry, const NavBakeSettings& settings = {});
  const NavBakeReport& lastBakeReport() const;
  // Starts baking geometry on worker threads and returns at once: a bake of the same geometry
  // and settings later takes its tiles, waiting for them if they are still being built. Geometry
  // already kept or under way, or that cannot bake, is left alone.
  static void bakeAhead(NavGeometry geometry, const NavBakeSettings& settings = {});
  // Whether a bake started ahead is still being built.
  static bool bakingAhead();
  // Forgets the tiles kept for reuse (a benchmark's cold start), once any bake ahead has ended.
  static void forgetBakes();
  // Drops the mesh; every agent goes off the mesh.
  void clear();
  // True while a mesh is baked.
  bool hasMesh() const;
  // Polygons of the baked mesh, for tests and drawing.
  int polygonCount() const;
  // The baked Detour mesh (null without one), for drawing and for comparisons with raw calls.
  const dtNavMesh* detourMesh() const;
  // Why the last bake failed, empty after a good one.
  const std::string& lastBakeError() const;

  // Nearest point of the mesh within maxDistance of p.
  bool samplePosition(const Vec3& p, float maxDistance, Vec3* onMesh) const;
  // Path corners from start to end; both ends are snapped onto the mesh nearby first.
  NavPath calculatePath(const Vec3& start, const Vec3& end) const;

  // Adds an agent at a position; it goes onto the mesh if a mesh lies within reach.
  NavAgentId addAgent(const Vec3& position, const NavAgentParams& params = {});
  // Removes an agent; unknown ids are ignored.
  void removeAgent(NavAgentId id);
  // Changes speed, acceleration, size and the rest.
  void setAgentParams(NavAgentId id, const NavAgentParams& params);
  // The agent's parameters (defaults for an unknown id).
  NavAgentParams agentParams(NavAgentId id) const;
  // Sends the agent towards a point; false when no path can start (off the mesh, no mesh).
  bool setDestination(NavAgentId id, const Vec3& destination);
  // Stops (or resumes) the agent along its path; it slows down at its acceleration.
  void setStopped(NavAgentId id, bool stopped);
  // Forgets the path; the agent slows to a halt.
  void resetPath(NavAgentId id);
  // Places the agent at a point, onto the mesh if one lies within reach; false when none does.
  bool warp(NavAgentId id, const Vec3& position);
  // Turns the agent's facing to the horizontal part of a direction (none: unchanged).
  void setFacing(NavAgentId id, const Vec3& direction);
  // The agent's position, velocity, facing and flags.
  NavAgentState agentState(NavAgentId id) const;
  // The agent's destination, when it is on the mesh (agentState's `onMesh`), read without the
  // rest of its state; false otherwise.
  bool destinationOnMesh(NavAgentId id, Vec3& destination) const;
  // Length of the rest of the agent's path; infinity without a path.
  float remainingDistance(NavAgentId id) const;
  // The corners of the agent's current path from its position.
  std::vector<Vec3> agentPathCorners(NavAgentId id) const;
  // Agents within closeDistance of the point (the player's view) are stepped every frame, the
  // others within nearDistance every other frame, both with the careful avoidance; farther ones
  // every eighth frame with a cheaper steer (see NavStepTier); agents with nowhere to go rest
  // once they stand still. No closeDistance: the same as nearDistance. Without a focus every
  // agent on its way is close.
  void setFocus(const Vec3& point, float nearDistance, float closeDistance = std::numeric_limits<float>::quiet_NaN());
  void clearFocus();
  int crowdCapacity() const;
  // Caps the crowd at limit agents (at least 1) from now on: agents placed past it are refused;
  // none already in the crowd is sent away.
  void setAgentLimit(int limit);
  // Moves every agent one frame.
  void update(float dt);
  const NavCrowdStats& lastUpdateStats() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace sh
