#include "platform/engine/audio/ProceduralShot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace sh {
namespace {
constexpr float kTau = 6.2831853f;

struct Voice {
  const char* kind;
  float length;                        // seconds
  float crack, crackDecay;             // bright noise at the start: loudness, decay rate a second
  float blast, blastCutoff, blastDecay;  // noise through a low-pass (Hz)
  float thump, thumpFrom, thumpTo, thumpDecay;  // a sine falling in pitch (Hz)
  float tail, tailDecay;               // the report rolling away, darker still
  float echo, echoDelay;               // one echo of the blast off the far ground
  std::vector<float> action;           // times of the action's clacks after the shot
  std::uint32_t seed;
};

const std::vector<Voice>& voices() {
  static const std::vector<Voice> table = {
      {"shot-pistol", 0.45f, 0.7f, 70, 0.6f, 2600, 28, 0.45f, 190, 90, 32, 0.16f, 9, 0.0f, 0, {}, 11u},
      {"shot-rifle", 1.2f, 0.85f, 95, 0.8f, 1500, 15, 0.6f, 120, 45, 15, 0.3f, 3.5f, 0.22f, 0.33f, {0.28f, 0.52f}, 23u},
      {"shot-shotgun", 1.1f, 0.45f, 45, 1.0f, 850, 9, 0.8f, 85, 38, 9, 0.32f, 3.0f, 0.2f, 0.28f, {0.5f, 0.66f}, 37u},
      {"shot-assault", 0.42f, 0.8f, 85, 0.7f, 2000, 22, 0.5f, 150, 70, 24, 0.14f, 7, 0.0f, 0, {}, 41u},
      {"shot-sniper", 1.7f, 1.0f, 120, 0.9f, 1200, 11, 0.8f, 95, 33, 10, 0.36f, 2.2f, 0.3f, 0.46f, {0.95f, 1.12f}, 53u},
  };
  return table;
}

struct Noise {
  std::uint32_t state;
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
  }
};

// One weapon's shot; its blast is kept to be echoed.
AudioClipRef fire(const Voice& v) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = v.kind;
  clip->frequency = ProceduralSound::kFrequency;
  const float rate = static_cast<float>(clip->frequency);
  const int n = static_cast<int>(v.length * rate);
  const int echoAt = static_cast<int>(v.echoDelay * rate);
  std::vector<float> blast(static_cast<size_t>(n), 0.0f);
  std::vector<float>& out = clip->samples;
  out.assign(static_cast<size_t>(n), 0.0f);
  Noise noise{v.seed * 2654435761u + 1u};
  float low = 0.0f, dark = 0.0f, phase = 0.0f;
  const float pass = 1.0f - std::exp(-kTau * v.blastCutoff / rate);
  const float tailPass = pass * 0.25f;
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / rate;
    float white = noise.next();
    low += (white - low) * pass;
    dark += (white - dark) * tailPass;
    float attack = std::min(1.0f, t * 4000.0f);  // no click from a jump at the first sample
    float pitch = v.thumpTo + (v.thumpFrom - v.thumpTo) * std::exp(-t * v.thumpDecay * 0.5f);
    phase += kTau * pitch / rate;
    blast[static_cast<size_t>(i)] = v.blast * low * 2.5f * std::exp(-t * v.blastDecay);
    float s = attack * (v.crack * white * std::exp(-t * v.crackDecay) + blast[static_cast<size_t>(i)] +
                        v.thump * std::sin(phase) * std::exp(-t * v.thumpDecay) + v.tail * dark * 3.0f * std::exp(-t * v.tailDecay));
    if (echoAt > 0 && i >= echoAt) s += v.echo * blast[static_cast<size_t>(i - echoAt)];
    for (float at : v.action) {  // a short metallic clack: a ring of two tones over a noise tick
      float a = t - at;
      if (a >= 0.0f && a < 0.06f)
        s += 0.35f * std::exp(-a * 90.0f) * (0.6f * std::sin(kTau * 2300.0f * a) + 0.4f * std::sin(kTau * 3700.0f * a) + 0.5f * white);
    }
    out[static_cast<size_t>(i)] = s;
  }
  float peak = 0.0f;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  if (peak > 0.0f)
    for (float& s : out) s = std::clamp(s * 0.95f / peak, -1.0f, 1.0f);
  clip->length = static_cast<float>(n) / rate;
  return clip;
}
}  // namespace

const std::vector<std::string>& ShotKinds() {
  static const std::vector<std::string> kinds = [] {
    std::vector<std::string> k;
    for (const Voice& v : voices()) k.emplace_back(v.kind);
    return k;
  }();
  return kinds;
}

AudioClipRef MakeShot(const std::string& kind) {
  for (const Voice& v : voices())
    if (kind == v.kind) return fire(v);
  return nullptr;
}

}  // namespace sh
