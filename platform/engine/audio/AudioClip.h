#pragma once
// Sound clips: a name, a length and, optionally, mono float PCM the front end plays. Clips are
// shared: emitters and components hold AudioClipRef. Short clips hold their samples; long ones
// (music) make them on demand while they play, so a silent backend costs nothing. The game's
// sounds are generated here from a few parameters.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sh {

struct AudioClip {
  std::string name;
  float length = 0.0f;        // seconds
  int frequency = 22050;      // samples per second
  std::vector<float> samples; // mono, -1..1; empty for a clip without data (length only)
  // A streamed clip: writes `count` samples from sample `first` on into `out`, wrapping past the
  // end (a looped stream has no seam). Null for clips held in `samples`.
  std::function<void(std::int64_t first, float* out, int count)> stream;
  std::int64_t streamLength = 0;  // samples of a streamed clip

  std::int64_t sampleCount() const { return stream ? streamLength : static_cast<std::int64_t>(samples.size()); }
  // Samples [first, first + count) of either kind of clip, wrapping past the end; silence for a
  // clip without data.
  void read(std::int64_t first, float* out, int count) const;

  // A clip without sample data, for scenes and tests.
  static std::shared_ptr<const AudioClip> Create(const std::string& name, float length);
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

class ProceduralSound {
 public:
  static constexpr int kFrequency = 22050;
  // Generates a clip of one kind: "click", "shot", "footstep", "voice", "splash", "pickup",
  // "empty click", a weapon's shot of ProceduralShot, or a voice line or footfall of
  // ProceduralVoice; nullptr for any other kind. The same kind always gives the same samples.
  // Music themes are made by ProceduralMusic. Each kind is made once a run, by whichever thread
  // asks for it first.
  static AudioClipRef Make(const std::string& kind);
  // The kinds Make knows.
  static const std::vector<std::string>& kinds();

 private:
  static AudioClipRef generate(const std::string& kind);
};

}  // namespace sh
