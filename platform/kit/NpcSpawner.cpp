/*
 * Creates NPCs from a template on a timer, within a cap on those alive and a cap on the total.
 * Each frame the update checks the time and both caps, then makes at most one NPC and sets the
 * next time. A death reported back removes the NPC from the list and pushes that time later.
 */
#include "platform/kit/NpcSpawner.h"

#include <algorithm>

#include "npc/AI.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"

namespace sh {

void NpcSpawner::Start() { nextSpawnTime = Time::time() + (spawnOnStart ? 0.0f : spawnDelay); }

void NpcSpawner::Update() {
  if (!NpcPrefab || Time::time() < nextSpawnTime) return;
  if (liveCount() >= maxActive || (totalToSpawn > 0 && spawnedCount >= totalToSpawn)) return;
  SpawnOne();
  nextSpawnTime = Time::time() + spawnDelay;
}

// Checks neither cap; Update does that, so a direct call can exceed them.
AI* NpcSpawner::SpawnOne() {
  if (!NpcPrefab) return nullptr;
  std::erase_if(spawnPoints, [](const Ref<Transform>& t) { return !t; });
  // Points are taken in turn, 0, 1, 2, 0 with three of them. Destroyed ones are erased first,
  // since the chosen one is dereferenced.
  Transform& at = spawnPoints.empty() ? transform() : *spawnPoints[static_cast<size_t>(nextPoint_++) % spawnPoints.size()];
  // The fields are set before the copy's creation and enable steps run, so that its enable step
  // leaves the start to the spawner.
  Engine::get().beginConstruction();
  GameObject* copy = Instantiate(NpcPrefab, at.position(), at.rotation());
  AI* npc = copy ? copy->GetComponent<AI>() : nullptr;
  if (npc) {
    npc->spawned = true;
    npc->NPCSpawnerComponent = this;
    npc->waypointGroup = waypointGroup;
    npc->firstWaypoint = firstWaypoint;
    npc->standWatch = false;
    npc->walkOnPatrol = false;
    // Only switches hunting on, so a template that already hunts keeps doing so.
    if (huntPlayer) npc->huntPlayer = true;
  }
  Engine::get().endConstruction();
  if (!npc) {
    if (copy) Destroy(copy);
    Log::Write("NPC spawner " + gameObject().name() + ": the template has no NPC agent");
    // Clearing the template stops Update from trying again and repeating the message.
    NpcPrefab = Prefab();
    return nullptr;
  }
  ++spawnedCount;
  NpcObjects.emplace_back(npc);
  // Comes after construction ends, because the enable step left the start to this call.
  npc->SpawnNPC();
  return npc;
}

void NpcSpawner::UnregisterSpawn(const AI& npc) {
  std::erase_if(NpcObjects, [&](const Ref<AI>& r) { return !r || r.get() == &npc; });
  // Never brings a spawn forward: a death at 10 with a delay of 3 allows none before 13.
  nextSpawnTime = std::max(nextSpawnTime, Time::time() + spawnDelay);
}

int NpcSpawner::liveCount() const {
  int n = 0;
  for (const Ref<AI>& r : NpcObjects)
    if (r && !r->gameObject().destroyRequested()) ++n;
  return n;
}

SH_REFLECT(NpcSpawner) {
  cls.field("firstWaypoint", &NpcSpawner::firstWaypoint);
  cls.field("huntPlayer", &NpcSpawner::huntPlayer);
  cls.field("maxActive", &NpcSpawner::maxActive);
  cls.field("totalToSpawn", &NpcSpawner::totalToSpawn);
  cls.field("spawnDelay", &NpcSpawner::spawnDelay);
  cls.field("spawnedCount", &NpcSpawner::spawnedCount);
}

}  // namespace sh
