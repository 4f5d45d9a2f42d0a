#pragma once
// Builds a level's NPCs from its content: rangers, poachers and the band at their posts, their
// patrol routes (kit waypoint groups whose points are also nodes of the self-linking network)
// and the kit's NPC spawners, all under the level's "Npcs" object. That object stays off until
// the navigation mesh is baked, since an NPC looks for the mesh as it starts.
#include "platform/engine/Engine.h"

namespace sh {

struct LevelContent;
struct NpcSetup;
enum class NpcRole;

// The NPC template of a role: faction, hit points, weapon and the ranger's follow-on-use.
NpcSetup NpcRoleSetup(NpcRole role);
// nullptr when the level has no NPCs.
GameObject* BuildLevelNpcs(const LevelContent& content, GameObject& root);

}  // namespace sh
