#pragma once
// NPC templates as scene builders place them: a person figure in its faction's clothing with
// its gun in its hands, a navigation agent, the kit's attack and damage components and the agent
// itself; and the "NPC Manager" object with the registry.
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/render/Color.h"

namespace sh {

class AI;
class WaypointGroup;

struct NpcSetup {
  std::string name = "NPC";
  int faction = 2;
  float hitPoints = 100.0f;
  float damage = 8.0f;  // per shot
  float inaccuracy = 1.5f;  // degrees of spread of its shots
  bool standWatch = false;
  bool huntPlayer = false;
  bool patrolOnce = false;
  bool followPlayer = false;
  bool followOnUse = false;
  bool ignoreFriendlyFire = false;  // the player's stray shots do not turn it against the player
  WaypointGroup* waypointGroup = nullptr;
  int firstWaypoint = 1;
};

// The shirt colour of a faction's NPCs: 1 green (with the player), 2 red, 3 blue, others grey.
Color FactionColor(int faction);
// A template for spawners.
Prefab NpcPrefab(const NpcSetup& setup);
// One NPC placed in the scene (its creation and enable steps run when the scene is built).
GameObject& BuildNpc(const NpcSetup& setup, const Vec3& position, float yaw = 0.0f, Transform* parent = nullptr);
// The scene's "NPC Manager" object with its registry.
GameObject& BuildNpcManager(Transform* parent = nullptr);

}  // namespace sh
