/*
 * Generates the game's short sounds as arrays of samples, and reads samples back out of stored and
 * streamed clips alike. Make looks a kind up in a store shared by all threads and runs generate on
 * a miss. generate picks a formula by name and render evaluates it sample by sample; a name
 * without a formula here goes to MakeShot and then to MakeVoiceLine.
 */
#include "platform/engine/audio/AudioClip.h"

#include "platform/engine/MadeOnce.h"
#include "platform/engine/audio/ProceduralShot.h"
#include "platform/engine/audio/ProceduralVoice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace sh {

AudioClipRef AudioClip::Create(const std::string& name, float length) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  // A NaN, infinite or negative length becomes 0; the audio service ends such a voice at its first
  // lateFrame unless it loops.
  clip->length = std::isfinite(length) && length > 0 ? length : 0.0f;
  return clip;
}

void AudioClip::read(std::int64_t first, float* out, int count) const {
  std::int64_t n = sampleCount();
  if (n <= 0 || count <= 0) {
    std::fill(out, out + std::max(count, 0), 0.0f);
    return;
  }
  // The remainder keeps the sign of first, so a negative start needs one more step: with n = 100,
  // -30 stays -30 and then becomes 70.
  first %= n;
  if (first < 0) first += n;
  if (stream) {
    // The stream gets a start within 0..n-1, but first + count may pass the end, so it has to wrap
    // by itself.
    stream(first, out, count);
    return;
  }
  for (int i = 0; i < count; ++i) {
    out[i] = samples[static_cast<size_t>(first)];
    if (++first == n) first = 0;
  }
}

namespace {
constexpr float kTau = 6.2831853f;

// Small deterministic noise source: the same clip must sound the same in every run.
struct Noise {
  uint32_t state = 0x2545F491u;
  float next() {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits give 0 to 16777215; divided by 8388608, less 1, that is -1 to just below 1.
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
  }
};

std::shared_ptr<AudioClip> render(const std::string& name, float seconds,
                                  const std::function<float(float t, Noise&)>& wave) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->frequency = ProceduralSound::kFrequency;
  int n = static_cast<int>(seconds * clip->frequency);
  clip->samples.resize(n);
  // Each clip starts a fresh generator, so its samples do not depend on which clips were made
  // before it.
  Noise noise;
  for (int i = 0; i < n; ++i)
    clip->samples[i] = std::clamp(wave(static_cast<float>(i) / clip->frequency, noise), -1.0f, 1.0f);
  // Taken from the whole samples, not from seconds: 0.05 s at 22050 is cut to 1102 samples, about
  // 0.04998 s.
  clip->length = static_cast<float>(n) / clip->frequency;
  return clip;
}

float decay(float t, float rate) { return std::exp(-t * rate); }

// A short metallic knock starting at `at`: a burst of noise over a ringing tone.
float knock(float t, float at, float pitch, float rate, float loudness, Noise& n) {
  float u = t - at;
  // Before the start u is negative and decay would grow instead of fall: 0.022 s early at rate 320
  // it is already above 1000.
  if (u < 0.0f) return 0.0f;
  float e = decay(u, rate);
  return loudness * e * (0.55f * n.next() + 0.45f * std::sin(kTau * pitch * u));
}
}  // namespace

const std::vector<std::string>& ProceduralSound::kinds() {
  static const std::vector<std::string> k = [] {
    std::vector<std::string> all{"click", "shot", "footstep", "voice", "splash", "pickup", "empty click"};
    const std::vector<std::string>& spoken = VoiceLineKinds();
    all.insert(all.end(), spoken.begin(), spoken.end());
    const std::vector<std::string>& shots = ShotKinds();
    all.insert(all.end(), shots.begin(), shots.end());
    return all;
  }();
  return k;
}

AudioClipRef ProceduralSound::Make(const std::string& kind) {
  // Clips are immutable: every emitter of a kind shares one, so scene loads add no new sound data.
  // Clips may be made ahead on other threads, several kinds at once.
  static MadeOnce<std::string, AudioClipRef> made;
  return made.get(kind, [&] { return generate(kind); });
}

AudioClipRef ProceduralSound::generate(const std::string& kind) {
  if (kind == "click")
    return render(kind, 0.05f, [](float t, Noise&) { return 0.6f * std::sin(kTau * 1800 * t) * decay(t, 90); });
  if (kind == "shot")
    return render(kind, 0.45f, [](float t, Noise& n) {
      return 0.9f * n.next() * decay(t, 12) + 0.5f * std::sin(kTau * 70 * t) * decay(t, 8);
    });
  if (kind == "footstep")
    return render(kind, 0.12f, [](float t, Noise& n) {
      return 0.5f * n.next() * decay(t, 40) + 0.3f * std::sin(kTau * 110 * t) * decay(t, 30);
    });
  if (kind == "voice")
    return render(kind, 0.25f, [](float t, Noise&) {
      float f = 220 + 80 * std::sin(kTau * 6 * t);  // a wobbling vowel-like tone
      // The level climbs from 0 to full in 25 ms while the decay runs, so the tone does not start
      // with a click.
      float env = std::min(1.0f, t * 40) * decay(t, 6);
      return 0.5f * env * (std::sin(kTau * f * t) + 0.3f * std::sin(kTau * 2 * f * t));
    });
  if (kind == "splash")
    return render(kind, 0.7f, [](float t, Noise& n) {
      return 0.7f * n.next() * std::min(1.0f, t * 30) * decay(t, 5) * (0.6f + 0.4f * std::sin(kTau * 9 * t));
    });
  if (kind == "pickup")
    return render(kind, 0.3f, [](float t, Noise&) {
      float f = t < 0.1f ? 880.0f : (t < 0.2f ? 1175.0f : 1568.0f);  // a rising three-note chime
      // fmod restarts the decay for each 0.1 s note, which falls to about 0.3 before the next one
      // strikes.
      return 0.45f * std::sin(kTau * f * t) * decay(std::fmod(t, 0.1f), 12);
    });
  if (kind == "empty click")  // the hammer falling on nothing: a dry tick and its echo in the action
    return render(kind, 0.08f, [](float t, Noise& n) {
      return knock(t, 0.0f, 3400, 260, 0.7f, n) + knock(t, 0.022f, 2300, 320, 0.35f, n);
    });
  if (AudioClipRef shot = MakeShot(kind)) return shot;
  return MakeVoiceLine(kind);
}

}  // namespace sh
