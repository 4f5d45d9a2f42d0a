#pragma once
// The stored music volume as the settings screen and the music players apply it.
#include <string>

namespace sh {

// The value under `key` within 0..1. A stored value outside that range, not a number, or of
// another type is played clamped (a whole number counts as itself; a text or NaN as 0) and left
// in the store as it is, with one log line saying what is played instead; an absent key reads
// as 0, silence.
float ReadMusicVolume(const std::string& key);

}  // namespace sh
