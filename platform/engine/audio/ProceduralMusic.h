#pragma once
// Music made from a handful of parameters. A theme is composed once into a score (chords, bass,
// a thumb-piano melody and hand percussion over a pentatonic scale, in phrases that vary as they
// come back) and rendered from the score only while it plays: the clip is streamed, so a silent
// backend synthesises nothing. The score wraps round, so a looped theme has no seam.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioClip.h"

namespace sh {

struct MusicTheme {
  std::string name;
  std::uint32_t seed = 1;        // the same seed composes the same theme
  float tempo = 90.0f;           // beats per minute, four beats a bar
  float rootHz = 110.0f;         // the tonic of the bass
  bool minor = false;            // minor or major key
  int bars = 32;                 // length of the theme; a multiple of 4 (one phrase)
  std::vector<int> progression;  // one chord a bar, as degrees of the key (0 = tonic), cycled
  float drive = 0.5f;            // 0 calm .. 1 busy: how much percussion and melody
  // Which phrase plays where, one letter per 4 bars: I intro (no melody), A/B/C melodies, D a
  // breakdown (chords and bass only). A letter that comes back is varied each time.
  std::string form = "IAABA";
};

enum class MusicVoice { Pad, Bass, Pluck, Drum, Shaker };

struct MusicNote {
  std::int64_t start = 0;   // sample
  std::int64_t length = 0;  // samples it is held (the voice's release rings on after it)
  float hz = 0.0f;
  float gain = 0.0f;
  MusicVoice voice = MusicVoice::Pad;
};

class ProceduralMusic {
 public:
  static constexpr int kFrequency = 22050;
  // "menuTheme" or "levelTheme" as a streamed clip; nullptr for other names. Clips are shared.
  static AudioClipRef Make(const std::string& name);
  static const std::vector<std::string>& themes();
  static const MusicTheme* find(const std::string& name);
  // The theme's score, notes ordered by start, and its length in samples.
  static std::vector<MusicNote> Compose(const MusicTheme& theme);
  static std::int64_t Length(const MusicTheme& theme);
  // A streamed clip of the theme.
  static AudioClipRef Stream(const MusicTheme& theme);
};

}  // namespace sh
