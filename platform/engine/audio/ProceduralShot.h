#pragma once
// Gunshots made from parameters, one voice per weapon: a supersonic crack, the muzzle's blast of
// filtered noise, a falling thump, the roll of the report over open ground with its echo, and
// the action worked after the shot (a pump, a bolt). Used by ProceduralSound.
#include <string>
#include <vector>

#include "platform/engine/audio/AudioClip.h"

namespace sh {

// The kinds below ("shot-pistol", "shot-rifle", "shot-shotgun", "shot-assault", "shot-sniper"),
// or nullptr for any other kind.
AudioClipRef MakeShot(const std::string& kind);
const std::vector<std::string>& ShotKinds();

}  // namespace sh
