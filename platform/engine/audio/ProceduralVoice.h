#pragma once
// Spoken-sounding lines and footfalls made from parameters: a line is a few syllables of a
// voiced tone shaped by vowel formants, with its own pitch, contour and rhythm, so each purpose
// (stay, follow, move, joke, alert, taunt) is told apart by ear. Used by ProceduralSound.
#include <string>
#include <vector>

#include "platform/engine/audio/AudioClip.h"

namespace sh {

// The kinds below, or nullptr for any other kind.
AudioClipRef MakeVoiceLine(const std::string& kind);
const std::vector<std::string>& VoiceLineKinds();

}  // namespace sh
