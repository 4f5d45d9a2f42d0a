#pragma once
// The game's door to the navigation mesh: bake the walkable static colliders of the active
// objects (done at every scene load unless the scene defers it; call Bake again after switching
// level content on), sample points and compute paths.
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/navigation/NavMeshWorld.h"

namespace sh {

class NavMeshAgent;

struct NavMeshHit {
  Vec3 position{0};
  float distance = 0;
  bool hit = false;
};

struct NavMeshPath {
  NavPathStatus status = NavPathStatus::Invalid;
  std::vector<Vec3> corners;
};

class NavMesh {
 public:
  static constexpr int kAllAreas = -1;
  // Agent size and voxel settings for Bake.
  static NavBakeSettings bakeSettings;

  // Bakes the non-trigger static colliders marked navigationStatic (moving bodies, character
  // capsules and agents' own colliders left out); agents are placed on the new mesh.
  static bool Bake();
  // Starts baking, on worker threads, what Bake will find once the given objects are switched
  // on, and returns at once: that Bake then takes the tiles (waiting for any still being built),
  // so a scene can have its bake done while it is still being set up or behind a loading screen.
  // Nothing else changes; a Bake that finds other geometry bakes it as usual.
  static void BakeAhead(const std::vector<GameObject*>& switchedOn);
  // True while a mesh is baked.
  static bool HasMesh();
  // Nearest mesh point within maxDistance of p.
  static bool SamplePosition(const Vec3& p, NavMeshHit* hit, float maxDistance, int areaMask = kAllAreas);
  // Path corners between two points near the mesh; false when no path starts.
  static bool CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath* path);
};

// The navigation world as a service of the frame: bakes at scene load, moves the agents.
class NavigationService : public EngineService {
 public:
  static NavigationService& get();
  NavMeshWorld& world() { return world_; }
  void attach(NavMeshAgent& a);
  void detach(NavMeshAgent& a);
  // Skips the bake at the end of the scene load under way: the scene bakes itself once its
  // content is switched on. Only a creation step run by the scene load can ask for it.
  void deferSceneBake();

  void frame(float dt) override;
  void sceneLoaded() override;
  bool workingAhead() const override;

 private:
  void noteRefusal(NavMeshAgent& a, const NavAgentState& s);
  NavMeshWorld world_;
  std::vector<NavMeshAgent*> agents_;
  bool sceneBakeDeferred_ = false;
};

}  // namespace sh
