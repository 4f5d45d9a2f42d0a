#include "platform/engine/audio/ProceduralVoice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace sh {
namespace {
constexpr float kTau = 6.2831853f;

struct Vowel {
  float f1, f2;  // the two lowest formants, Hz
};
// a, e, i, o, u as a man's voice shapes them.
constexpr Vowel kVowels[] = {{730, 1090}, {530, 1840}, {290, 2290}, {570, 840}, {320, 870}};

struct Syllable {
  int vowel;     // index into kVowels
  float length;  // seconds, the gap after it included
  float stress;  // loudness 0..1
};

struct Line {
  const char* kind;
  float pitch;   // the speaker's base pitch, Hz
  float glide;   // how far the pitch moves over the line, as a fraction (a question rises)
  float breath;  // noise mixed into the voice (a whisper at 1)
  std::vector<Syllable> syllables;
};

// One line per purpose and variant; the syllables give each its rhythm.
const std::vector<Line>& lines() {
  static const std::vector<Line> table = {
      {"stay1", 118, -0.18f, 0.08f, {{1, 0.22f, 0.9f}, {0, 0.34f, 1.0f}}},                      // "wait here"
      {"stay2", 124, -0.22f, 0.08f, {{2, 0.16f, 0.7f}, {4, 0.2f, 0.8f}, {3, 0.36f, 1.0f}}},     // "holding this spot"
      {"follow1", 126, 0.16f, 0.06f, {{3, 0.18f, 0.8f}, {1, 0.3f, 1.0f}}},                      // "on my way"
      {"follow2", 120, 0.12f, 0.06f, {{2, 0.15f, 0.7f}, {0, 0.15f, 0.8f}, {4, 0.32f, 1.0f}}},   // "right behind you"
      {"moveto1", 132, -0.1f, 0.05f, {{0, 0.14f, 1.0f}, {0, 0.14f, 1.0f}, {3, 0.26f, 0.9f}}},   // "moving up"
      {"moveto2", 128, -0.14f, 0.05f, {{1, 0.2f, 1.0f}, {2, 0.28f, 0.9f}}},                     // "going"
      {"joke1", 140, 0.3f, 0.04f, {{0, 0.12f, 0.8f}, {1, 0.12f, 0.7f}, {2, 0.12f, 0.8f}, {0, 0.12f, 0.7f}, {3, 0.4f, 1.0f}}},
      {"joke2", 110, 0.26f, 0.04f, {{3, 0.16f, 0.8f}, {4, 0.12f, 0.6f}, {0, 0.16f, 0.9f}, {0, 0.16f, 0.9f}, {0, 0.3f, 1.0f}}},
      {"alert", 150, 0.2f, 0.12f, {{1, 0.12f, 1.0f}, {0, 0.3f, 1.0f}}},                         // "hey, there!"
      {"taunt1", 112, -0.25f, 0.15f, {{4, 0.16f, 0.9f}, {3, 0.34f, 1.0f}}},
      {"taunt2", 116, -0.3f, 0.15f, {{0, 0.14f, 1.0f}, {2, 0.14f, 0.8f}, {3, 0.3f, 1.0f}}},
  };
  return table;
}

// Loudness of harmonic frequency f for a vowel: two resonances of ~90 Hz half-width.
float formantGain(float f, const Vowel& v) {
  auto peak = [f](float centre, float width) { float d = (f - centre) / width; return 1.0f / (1.0f + d * d); };
  return peak(v.f1, 90.0f) + 0.6f * peak(v.f2, 120.0f) + 0.05f;
}

struct Noise {
  std::uint32_t state = 0x9E3779B9u;
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
  }
};

std::shared_ptr<AudioClip> speak(const Line& line) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = line.kind;
  clip->frequency = ProceduralSound::kFrequency;
  float total = 0.0f;
  for (const Syllable& s : line.syllables) total += s.length;
  const float rate = static_cast<float>(clip->frequency);
  const int n = static_cast<int>(total * rate);
  clip->samples.assign(static_cast<size_t>(n), 0.0f);
  Noise noise;
  float phase = 0.0f, start = 0.0f;
  int i = 0;
  for (const Syllable& s : line.syllables) {
    const Vowel& v = kVowels[s.vowel];
    const float voiced = s.length * 0.78f;  // the rest is the gap before the next syllable
    for (; i < n && static_cast<float>(i) / rate < start + s.length; ++i) {
      float t = static_cast<float>(i) / rate, local = t - start;
      float f0 = line.pitch * (1.0f + line.glide * (t / total)) * (1.0f + 0.03f * std::sin(kTau * 5.5f * t));
      phase += f0 / rate;
      if (phase > 1.0f) phase -= 1.0f;
      if (local > voiced) continue;
      float env = std::min(1.0f, local / 0.015f) * std::min(1.0f, (voiced - local) / 0.04f) * s.stress;
      float sum = 0.0f;
      for (int h = 1; h <= 14; ++h) sum += formantGain(f0 * static_cast<float>(h), v) * std::sin(kTau * phase * static_cast<float>(h)) / static_cast<float>(h);
      clip->samples[static_cast<size_t>(i)] = env * (0.55f * sum + line.breath * noise.next());
    }
    start += s.length;
  }
  float peak = 0.0f;
  for (float x : clip->samples) peak = std::max(peak, std::fabs(x));
  if (peak > 0.0f)
    for (float& x : clip->samples) x = std::clamp(x * 0.7f / peak, -1.0f, 1.0f);
  clip->length = static_cast<float>(n) / rate;
  return clip;
}

// A footfall on dry grass: a soft thud under a brush of noise; the variants differ in weight and
// brightness so a run of steps does not sound like one clip.
std::shared_ptr<AudioClip> step(const std::string& kind, float thud, float brush, std::uint32_t seed) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = kind;
  clip->frequency = ProceduralSound::kFrequency;
  const int n = static_cast<int>(0.14f * static_cast<float>(clip->frequency));
  clip->samples.resize(static_cast<size_t>(n));
  Noise noise{seed};
  float low = 0.0f;
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(clip->frequency);
    low += (noise.next() - low) * brush;  // noise through a one-pole low-pass: grass, not hiss
    float v = 0.8f * low * std::exp(-t * 35.0f) + 0.4f * std::sin(kTau * thud * t) * std::exp(-t * 45.0f);
    clip->samples[static_cast<size_t>(i)] = std::clamp(v, -1.0f, 1.0f);
  }
  clip->length = static_cast<float>(n) / static_cast<float>(clip->frequency);
  return clip;
}
}  // namespace

const std::vector<std::string>& VoiceLineKinds() {
  static const std::vector<std::string> kinds = [] {
    std::vector<std::string> k;
    for (const Line& l : lines()) k.emplace_back(l.kind);
    k.insert(k.end(), {"grass step 1", "grass step 2", "grass step 3"});
    return k;
  }();
  return kinds;
}

AudioClipRef MakeVoiceLine(const std::string& kind) {
  for (const Line& l : lines())
    if (kind == l.kind) return speak(l);
  if (kind == "grass step 1") return step(kind, 95.0f, 0.35f, 17u);
  if (kind == "grass step 2") return step(kind, 120.0f, 0.5f, 29u);
  if (kind == "grass step 3") return step(kind, 80.0f, 0.28f, 43u);
  return nullptr;
}

}  // namespace sh
