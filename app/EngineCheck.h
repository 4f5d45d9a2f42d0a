#pragma once
// A small scene for console scripts that check the engine's own semantics (time scale, delayed
// calls, routines, lifecycle) without any game content. Registered after the game's scenes.
namespace sh {
void RegisterEngineCheckScene();
}
