#include "platform/engine/audio/ProceduralReload.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace sh {
namespace {
constexpr float kTau = 6.2831853f;

// A knock: two ringing tones over a tick of noise, `delay` seconds from the step's moment
// (before it when negative).
struct Knock {
  float delay, pitch, overtone, decay, level;
};

// One step's voice: a scrape of band-passed noise swelling up to the step's moment, and its
// knocks.
struct StepVoice {
  float scrape, scrapeLength, scrapeCutoff;
  std::vector<Knock> knocks;
};

const StepVoice& voiceOf(ReloadSound s) {
  static const std::vector<StepVoice> voices = {
      /* Pouch */ {0.22f, 0.14f, 900, {{0.0f, 2600, 3900, 140, 0.18f}}},
      /* MagazineOut */ {0.3f, 0.1f, 3000, {{-0.11f, 2900, 4100, 200, 0.5f}, {0.0f, 700, 1100, 60, 0.45f}}},
      /* MagazineIn */ {0.35f, 0.1f, 2500, {{0.0f, 520, 1300, 45, 1.0f}, {0.012f, 1900, 3100, 110, 0.6f}}},
      /* SlideRelease */ {0.2f, 0.02f, 5000, {{0.0f, 2300, 3500, 70, 1.0f}, {0.008f, 800, 1600, 50, 0.6f}}},
      /* ChargingHandle */
      {0.35f, 0.09f, 4000, {{-0.09f, 1500, 2400, 120, 0.4f}, {0.0f, 1900, 2900, 80, 0.8f}, {0.006f, 650, 1200, 50, 0.6f}}},
      /* BoltOpen */ {0.45f, 0.13f, 3500, {{-0.13f, 1700, 2700, 150, 0.6f}, {0.0f, 1100, 2100, 70, 0.75f}}},
      /* BoltClose */ {0.45f, 0.12f, 3000, {{0.0f, 1300, 2300, 75, 0.8f}, {0.06f, 2100, 3300, 150, 0.55f}}},
      /* CartridgeIn */ {0.2f, 0.04f, 4500, {{0.0f, 3200, 4700, 160, 0.55f}, {0.015f, 1500, 2500, 130, 0.3f}}},
      /* ShellIn */ {0.25f, 0.07f, 1600, {{0.0f, 420, 900, 55, 0.7f}, {0.02f, 2500, 3600, 180, 0.35f}}},
      /* PumpBack */ {0.5f, 0.11f, 2200, {{0.0f, 900, 1700, 55, 0.9f}, {0.004f, 2100, 3200, 120, 0.5f}}},
      /* PumpForward */ {0.5f, 0.09f, 2600, {{0.0f, 1100, 2000, 60, 1.0f}, {0.005f, 2600, 3900, 130, 0.55f}}},
  };
  return voices[static_cast<size_t>(s)];
}

struct Noise {
  std::uint32_t state;
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
  }
};

constexpr float kRing = 0.25f;  // how long a knock is rendered, seconds

// Adds one step to the clip: its scrape, then its knocks, each a little higher or lower in pitch
// than the same step elsewhere in the reload, as no two shells go in alike.
void addStep(std::vector<float>& out, float rate, const ReloadSoundAt& step, int occurrence, Noise& noise) {
  const StepVoice& v = voiceOf(step.sound);
  const int n = static_cast<int>(out.size());
  const float detune = 1.0f + 0.035f * static_cast<float>((occurrence * 5) % 3 - 1);
  {
    int from = std::max(0, static_cast<int>((step.at - v.scrapeLength) * rate));
    int to = std::min(n, static_cast<int>(step.at * rate));
    float high = 0, low = 0;
    const float passHigh = 1.0f - std::exp(-kTau * v.scrapeCutoff / rate);
    const float passLow = 1.0f - std::exp(-kTau * v.scrapeCutoff * 0.25f / rate);
    for (int i = from; i < to; ++i) {
      float u = static_cast<float>(i - from) / std::max(1, to - from);
      float white = noise.next();
      high += (white - high) * passHigh;
      low += (white - low) * passLow;
      out[static_cast<size_t>(i)] += v.scrape * 3.0f * (high - low) * std::sin(3.14159265f * u) * (0.4f + 0.6f * u);
    }
  }
  for (const Knock& k : v.knocks) {
    float start = step.at + k.delay;
    int from = std::max(0, static_cast<int>(start * rate));
    int to = std::min(n, static_cast<int>((start + kRing) * rate));
    for (int i = from; i < to; ++i) {
      float u = static_cast<float>(i) / rate - start;
      if (u < 0) continue;
      float ring = 0.55f * std::sin(kTau * k.pitch * detune * u) + 0.3f * std::sin(kTau * k.overtone * detune * u);
      float attack = std::min(1.0f, u * 8000.0f);  // no click from a jump at the first sample
      out[static_cast<size_t>(i)] += k.level * attack * std::exp(-u * k.decay) * (ring + 0.45f * noise.next() * std::exp(-u * k.decay * 2.0f));
    }
  }
}
}  // namespace

AudioClipRef MakeReloadSound(const std::string& name, const std::vector<ReloadSoundAt>& steps, float length) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->frequency = ProceduralSound::kFrequency;
  const float rate = static_cast<float>(clip->frequency);
  length = std::isfinite(length) ? std::max(length, 0.05f) : 0.05f;
  clip->samples.assign(static_cast<size_t>(length * rate), 0.0f);
  std::uint32_t seed = 2166136261u;  // the name's own noise, the same in every run
  for (char c : name) seed = (seed ^ static_cast<unsigned char>(c)) * 16777619u;
  Noise noise{seed | 1u};
  std::vector<int> seen(static_cast<size_t>(ReloadSound::PumpForward) + 1, 0);
  for (const ReloadSoundAt& step : steps)
    if (std::isfinite(step.at)) addStep(clip->samples, rate, step, seen[static_cast<size_t>(step.sound)]++, noise);
  float peak = 0.0f;
  for (float s : clip->samples) peak = std::max(peak, std::fabs(s));
  if (peak > 0.0f)
    for (float& s : clip->samples) s = std::clamp(s * 0.9f / peak, -1.0f, 1.0f);
  clip->length = static_cast<float>(clip->samples.size()) / rate;
  return clip;
}

}  // namespace sh
