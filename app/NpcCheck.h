#pragma once
// A small scene for console scripts that check the NPC agents: flat ground with a wall, the
// player rig, the "NPC Manager", a two-point route and NPCs of each faction, all switched off
// so that a script activates (and places) the ones it needs. Console mode only.
namespace sh {
void RegisterNpcCheckScene();
}
