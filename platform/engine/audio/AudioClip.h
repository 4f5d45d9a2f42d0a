#pragma once
// Sound clips: a name, a length and, optionally, mono float PCM the front end plays. Clips are
// shared: emitters and components hold AudioClipRef. A few short clips are generated here so the
// game is not silent before real recordings exist.
#include <memory>
#include <string>
#include <vector>

namespace sh {

struct AudioClip {
  std::string name;
  float length = 0.0f;        // seconds
  int frequency = 22050;      // samples per second
  std::vector<float> samples; // mono, -1..1; empty for a clip without data (length only)

  // A clip without sample data, for scenes and tests.
  static std::shared_ptr<const AudioClip> Create(const std::string& name, float length);
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

class ProceduralSound {
 public:
  static constexpr int kFrequency = 22050;
  // Generates a clip of one kind: "click", "shot", "footstep", "voice", "splash", "pickup" or
  // "music" (a loop); nullptr for any other kind. The same kind always gives the same samples.
  static AudioClipRef Make(const std::string& kind);
  // The kinds Make knows.
  static const std::vector<std::string>& kinds();

 private:
  static AudioClipRef generate(const std::string& kind);
};

}  // namespace sh
