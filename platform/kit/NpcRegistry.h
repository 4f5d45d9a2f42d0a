#pragma once
// The kit's NPC registry, on the scene object named "NPC Manager": the list of the scene's NPC
// agents, the closest-target query the agents ask every behaviour step, and the move order that
// sends the player's followers to a point.
#include <vector>

#include "platform/engine/Engine.h"

namespace sh {

class AI;

class NpcRegistry : public Component {
 public:
  // The registry of the scene (the last one created).
  static Ref<NpcRegistry> instance;

  std::vector<Ref<AI>> Npcs;  // registered agents, in registration order
  float moveOrderPitchMin = 0.94f;

  void Awake() override;
  void OnDestroy() override;

  void Register(AI& npc);
  void Unregister(const AI& npc);
  // Live registered agents (destroyed ones dropped).
  std::vector<AI*> liveNpcs() const;

  // Gives `npc` its nearest hostile target within `range`: the player, or another agent of a
  // faction its faction `faction` targets. Leaves its target fields alone when there is none.
  void FindClosestTarget(GameObject& npcObj, AI& npc, const Vec3& position, float range, int faction);
  // Whether an agent of faction `faction` targets agents of faction `other`, and the player.
  static bool Hostile(int faction, int other);
  static bool TargetsPlayer(int faction);

  // The player's followers (faction 1, following or ordered, not leading) go to `point` and
  // hold it; the first with a move-to line voices the order. Returns how many were sent. A point
  // off the navigation mesh is taken to the nearest mesh point within kMoveOrderReach; with none
  // the followers stay (logged once).
  static constexpr float kMoveOrderReach = 8.0f;
  int MoveFollowers(const Vec3& point);

 private:
  // A coarse grid over the agents' positions, rebuilt once per frame when first queried, so a
  // query looks at the agents near the caller rather than at every agent of the scene.
  void rebuildGrid();
  std::vector<std::pair<AI*, Vec3>> gridNpcs_;  // live agents with their positions, list order
  std::vector<int> gridOrder_;                  // agent indices sorted by cell
  std::vector<long long> gridKeys_;             // cell key of each entry of gridOrder_
  int gridFrame_ = -1;
  bool offMeshReported_ = false;
  int minCellX_ = 0, maxCellX_ = 0, minCellZ_ = 0, maxCellZ_ = 0;
};

}  // namespace sh
