#pragma once
// The kit's NPC spawner: keeps up to `maxActive` NPCs of a template alive at its spawn points,
// sending each on its waypoint group (or after the player, when set to hunt), until it has made
// `totalToSpawn` of them (0: no limit).
#include <vector>

#include "platform/engine/Engine.h"

namespace sh {

class AI;
class WaypointGroup;

class NpcSpawner : public Component {
 public:
  Prefab NpcPrefab;
  std::vector<Ref<Transform>> spawnPoints;  // the spawner's own placement when empty
  Ref<WaypointGroup> waypointGroup;
  int firstWaypoint = 1;
  bool huntPlayer = false;
  int maxActive = 1;
  int totalToSpawn = 0;
  float spawnDelay = 3.0f;  // seconds between a death and its replacement, and between spawns
  bool spawnOnStart = true;

  std::vector<Ref<AI>> NpcObjects;  // the live NPCs this spawner made
  int spawnedCount = 0;
  float nextSpawnTime = 0.0f;

  void Start() override;
  void Update() override;

  // Makes one NPC at the next spawn point and starts it; nullptr when the template is unset.
  AI* SpawnOne();
  // Called by the damage component when one of this spawner's NPCs dies.
  void UnregisterSpawn(const AI& npc);
  int liveCount() const;

 private:
  int nextPoint_ = 0;
};

}  // namespace sh
