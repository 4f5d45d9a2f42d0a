#include "platform/engine/audio/ProceduralMusic.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace sh {
namespace {

constexpr double kTau = 6.283185307179586;
constexpr int kMajorScale[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinorScale[7] = {0, 2, 3, 5, 7, 8, 10};
constexpr int kMajorPentatonic[5] = {0, 2, 4, 7, 9};
constexpr int kMinorPentatonic[5] = {0, 3, 5, 7, 10};

// The game's two themes. The menu's is an unhurried major-key afternoon; the hunt's is in minor,
// quicker, with drums on every beat. Both run well past a minute before they come round again.
const std::vector<MusicTheme>& themeTable() {
  static const std::vector<MusicTheme> table = {
      {"menuTheme", 7, 84.0f, 98.0f, false, 40, {0, 4, 5, 3, 0, 4, 3, 4}, 0.3f, "IAABACABDA"},
      {"levelTheme", 11, 116.0f, 110.0f, true, 56, {0, 5, 2, 6, 0, 3, 5, 4}, 0.85f, "IAABABCDAACBAA"},
  };
  return table;
}

// Deterministic draws for composing: the same seed gives the same score on every machine.
struct Dice {
  std::uint32_t state;
  explicit Dice(std::uint32_t seed) : state(seed * 2654435761u + 1u) {}
  std::uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  float unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }
  int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint32_t>(hi - lo + 1)); }
  bool chance(float p) { return unit() < p; }
};

float hzOf(float root, int semitones) { return root * std::pow(2.0f, static_cast<float>(semitones) / 12.0f); }

// Semitones above the tonic of a degree of the seven-note key (degrees past 6 climb octaves).
int keyStep(bool minor, int degree) {
  int octave = static_cast<int>(std::floor(degree / 7.0));
  int i = degree - octave * 7;
  return octave * 12 + (minor ? kMinorScale : kMajorScale)[i];
}

// Semitones of a degree of the five-note scale the melody walks on.
int pentaStep(bool minor, int degree) {
  int octave = static_cast<int>(std::floor(degree / 5.0));
  int i = degree - octave * 5;
  return octave * 12 + (minor ? kMinorPentatonic : kMajorPentatonic)[i];
}

// One phrase's melody: per bar, eight eighth-note slots, each a scale degree or a rest (-99).
struct Motif {
  std::vector<int> slots;  // 32 = 4 bars x 8
};

constexpr int kRest = -99;

Motif makeMotif(Dice& dice, float drive) {
  // Rhythms as eighth-note onsets per bar; busier ones are drawn more often with more drive.
  static const std::uint8_t calm[] = {0b10001000, 0b10000010, 0b10001010, 0b10100000};
  static const std::uint8_t busy[] = {0b10101010, 0b10110010, 0b11001010, 0b10101110, 0b10011010};
  Motif m;
  m.slots.assign(32, kRest);
  int degree = dice.range(5, 8);
  for (int bar = 0; bar < 4; ++bar) {
    std::uint8_t rhythm = dice.chance(drive) ? busy[dice.next() % std::size(busy)] : calm[dice.next() % std::size(calm)];
    if (bar == 3) rhythm &= 0b11110000;  // a phrase breathes before the next one
    for (int s = 0; s < 8; ++s) {
      if (!(rhythm & (0x80 >> s))) continue;
      degree += dice.range(-2, 2);
      degree = std::clamp(degree, 4, 11);
      m.slots[static_cast<size_t>(bar * 8 + s)] = degree;
    }
  }
  return m;
}

// A phrase that comes back: its notes move by a step here and there, its end is lifted or
// lowered, and every other return climbs an octave for its last bar.
Motif vary(const Motif& base, Dice& dice, int occurrence) {
  if (occurrence == 0) return base;
  Motif m = base;
  for (size_t i = 0; i < m.slots.size(); ++i) {
    if (m.slots[i] == kRest) {
      if (i % 2 == 1 && i < 24 && dice.chance(0.12f * static_cast<float>(occurrence))) m.slots[i] = m.slots[i - 1] == kRest ? 7 : m.slots[i - 1] + 1;
      continue;
    }
    if (dice.chance(0.3f)) m.slots[i] += dice.range(-1, 1);
  }
  int lift = occurrence % 2 == 0 ? 5 : 0;
  for (size_t i = 24; i < 32; ++i)
    if (m.slots[i] != kRest) m.slots[i] += lift + (occurrence % 3 == 1 ? 1 : 0);
  return m;
}

struct Composer {
  const MusicTheme& theme;
  double samplesPerBeat;
  std::vector<MusicNote> notes;

  std::int64_t at(double beat) const { return static_cast<std::int64_t>(std::llround(beat * samplesPerBeat)); }
  void add(double beat, double beats, float hz, float gain, MusicVoice voice) {
    notes.push_back({at(beat), std::max<std::int64_t>(1, at(beat + beats) - at(beat)), hz, gain, voice});
  }

  int chordDegree(int bar) const {
    const auto& p = theme.progression;
    return p.empty() ? 0 : p[static_cast<size_t>(bar) % p.size()];
  }

  void chordsAndBass(int bar, char part) {
    double beat = bar * 4.0;
    int degree = chordDegree(bar);
    float chordRoot = theme.rootHz * 2.0f;  // the pad sits an octave over the bass
    for (int tone = 0; tone < 3; ++tone)
      add(beat, 4.0, hzOf(chordRoot, keyStep(theme.minor, degree + tone * 2)), 0.05f, MusicVoice::Pad);
    float bassHz = hzOf(theme.rootHz, keyStep(theme.minor, degree) % 12);
    if (part == 'I') {
      add(beat, 4.0, bassHz, 0.22f, MusicVoice::Bass);
      return;
    }
    if (theme.drive < 0.5f) {
      add(beat, 2.0, bassHz, 0.26f, MusicVoice::Bass);
      add(beat + 2.0, 1.5, hzOf(bassHz, bar % 2 ? 7 : 12), 0.2f, MusicVoice::Bass);
    } else {
      static const double pattern[] = {0.0, 1.5, 2.0, 3.0, 3.5};
      for (double b : pattern) add(beat + b, 0.45, b == 3.5 ? hzOf(bassHz, 12) : bassHz, 0.24f, MusicVoice::Bass);
    }
  }

  void percussion(int bar, char part, Dice& dice) {
    double beat = bar * 4.0;
    float drive = theme.drive;
    if (part == 'I' && drive < 0.5f) return;
    bool sparse = part == 'I' || part == 'D';
    for (int b = 0; b < 4; ++b) {
      bool downbeat = b == 0 || b == 2;
      if (downbeat || (!sparse && drive >= 0.5f)) add(beat + b, 0.5, downbeat ? 60.0f : 85.0f, downbeat ? 0.5f : 0.3f, MusicVoice::Drum);
    }
    if (!sparse && drive >= 0.5f && dice.chance(0.5f)) add(beat + 3.75, 0.25, 95.0f, 0.25f, MusicVoice::Drum);
    int perBeat = drive >= 0.5f && !sparse ? 4 : 2;
    for (int s = 0; s < 4 * perBeat; ++s) {
      bool accent = s % perBeat == 0;
      if (!accent && dice.chance(0.25f)) continue;  // a human hand misses a few
      add(beat + static_cast<double>(s) / perBeat, 0.1, 0.0f, accent ? 0.16f : 0.09f, MusicVoice::Shaker);
    }
  }

  void melody(int firstBar, const Motif& m) {
    float top = theme.rootHz * 2.0f;
    for (size_t i = 0; i < m.slots.size(); ++i) {
      if (m.slots[i] == kRest) continue;
      size_t end = i + 1;
      while (end < m.slots.size() && m.slots[end] == kRest && end - i < 4) ++end;
      float gain = i % 8 == 0 ? 0.3f : 0.22f;
      add(firstBar * 4.0 + static_cast<double>(i) / 2.0, static_cast<double>(end - i) / 2.0,
          hzOf(top, pentaStep(theme.minor, m.slots[i])), gain, MusicVoice::Pluck);
    }
  }
};

// Seconds a voice rings on after its note is let go.
double releaseOf(MusicVoice v) {
  switch (v) {
    case MusicVoice::Pad: return 0.8;
    case MusicVoice::Bass: return 0.12;
    case MusicVoice::Pluck: return 1.2;
    case MusicVoice::Drum: return 0.4;
    case MusicVoice::Shaker: return 0.08;
  }
  return 0.1;
}

// Noise by sample index, so any stretch of a theme can be rendered on its own.
float noiseAt(std::int64_t i) {
  std::uint32_t h = static_cast<std::uint32_t>(i) * 0x9E3779B1u;
  h ^= h >> 15;
  h *= 0x85EBCA77u;
  h ^= h >> 13;
  return static_cast<float>(h >> 8) / 8388608.0f - 1.0f;
}

// One note's sound, `t` seconds after it starts (held for `held` seconds), at sample `i`.
float voiceAt(const MusicNote& n, double t, double held, std::int64_t i) {
  double f = n.hz;
  switch (n.voice) {
    case MusicVoice::Pad: {
      double env = std::min(1.0, t / 0.35) * (t < held ? 1.0 : std::max(0.0, 1.0 - (t - held) / 0.8));
      double w = std::sin(kTau * f * t) + 0.5 * std::sin(kTau * f * 1.004 * t) + 0.25 * std::sin(kTau * 2 * f * t);
      return static_cast<float>(n.gain * env * w);
    }
    case MusicVoice::Bass: {
      double env = std::min(1.0, t / 0.01) * std::exp(-t * 2.5) * (t < held ? 1.0 : std::max(0.0, 1.0 - (t - held) / 0.12));
      return static_cast<float>(n.gain * env * (std::sin(kTau * f * t) + 0.3 * std::sin(kTau * 2 * f * t)));
    }
    case MusicVoice::Pluck: {
      double env = std::min(1.0, t / 0.004);
      double w = std::sin(kTau * f * t) * std::exp(-t * 3.5) + 0.3 * std::sin(kTau * 5.4 * f * t) * std::exp(-t * 18);
      return static_cast<float>(n.gain * env * w);
    }
    case MusicVoice::Drum: {
      // A hand drum: the pitch falls from an octave and a half above as the skin settles.
      double phase = kTau * (f * t + f * 1.8 / 25.0 * (1.0 - std::exp(-25.0 * t)));
      return static_cast<float>(n.gain * std::min(1.0, t / 0.002) * std::exp(-t * 9) * std::sin(phase));
    }
    case MusicVoice::Shaker: {
      double env = std::min(1.0, t / 0.005) * std::exp(-t * 45);
      return static_cast<float>(n.gain * env * (noiseAt(i) - noiseAt(i - 1)) * 0.5);
    }
  }
  return 0.0f;
}

struct Score {
  std::vector<MusicNote> notes;
  std::vector<std::int64_t> ends;  // where each note has rung out
  std::int64_t length = 0;
  std::int64_t longest = 0;  // the longest note with its release

  // Adds samples [a, a + n) of one pass (a + n <= length); notes near the end ring on into the
  // start of the next pass.
  void renderSpan(std::int64_t a, float* out, int n) const {
    std::fill(out, out + n, 0.0f);
    for (std::int64_t shift : {std::int64_t{0}, -length}) {
      std::int64_t lo = a - shift, hi = a - shift + n;  // the span in the note's own pass
      // Notes are ordered by start: skip those that rang out before the span could begin.
      auto first = std::lower_bound(notes.begin(), notes.end(), lo - longest,
                                    [](const MusicNote& x, std::int64_t s) { return x.start < s; });
      for (auto it = first; it != notes.end() && it->start < hi; ++it) {
        std::int64_t end = ends[static_cast<size_t>(it - notes.begin())];
        if (end <= lo) continue;
        double held = static_cast<double>(it->length) / ProceduralMusic::kFrequency;
        std::int64_t from = std::max(lo, it->start), to = std::min(hi, end);
        for (std::int64_t s = from; s < to; ++s) {
          double t = static_cast<double>(s - it->start) / ProceduralMusic::kFrequency;
          // The last few milliseconds fade to nothing, so a note never ends in a click.
          double tail = std::min(1.0, static_cast<double>(end - s) / 64.0);
          out[s - lo] += static_cast<float>(tail) * voiceAt(*it, t, held, s + shift);
        }
      }
    }
    for (int k = 0; k < n; ++k) out[k] = 0.95f * std::tanh(out[k]);  // loud passages round off, never clip
  }

  void render(std::int64_t first, float* out, int count) const {
    while (count > 0) {
      int n = static_cast<int>(std::min<std::int64_t>(count, length - first));
      renderSpan(first, out, n);
      out += n;
      count -= n;
      first = 0;
    }
  }
};

}  // namespace

const std::vector<std::string>& ProceduralMusic::themes() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const MusicTheme& t : themeTable()) out.push_back(t.name);
    return out;
  }();
  return names;
}

const MusicTheme* ProceduralMusic::find(const std::string& name) {
  for (const MusicTheme& t : themeTable())
    if (t.name == name) return &t;
  return nullptr;
}

std::int64_t ProceduralMusic::Length(const MusicTheme& theme) {
  double samplesPerBeat = 60.0 / std::max(theme.tempo, 1.0f) * kFrequency;
  return std::llround(std::max(theme.bars, 4) * 4 * samplesPerBeat);
}

std::vector<MusicNote> ProceduralMusic::Compose(const MusicTheme& theme) {
  Composer c{theme, 60.0 / std::max(theme.tempo, 1.0f) * kFrequency, {}};
  Dice dice(theme.seed);
  std::map<char, Motif> motifs;
  std::map<char, int> returns;
  int phrases = std::max(theme.bars, 4) / 4;
  for (int p = 0; p < phrases; ++p) {
    char part = theme.form.empty() ? 'A' : theme.form[static_cast<size_t>(p) % theme.form.size()];
    int firstBar = p * 4;
    for (int bar = firstBar; bar < firstBar + 4; ++bar) {
      c.chordsAndBass(bar, part);
      c.percussion(bar, part, dice);
    }
    if (part == 'I' || part == 'D') continue;
    if (!motifs.count(part)) motifs[part] = makeMotif(dice, theme.drive);
    c.melody(firstBar, vary(motifs[part], dice, returns[part]++));
  }
  std::stable_sort(c.notes.begin(), c.notes.end(), [](const MusicNote& a, const MusicNote& b) { return a.start < b.start; });
  return c.notes;
}

AudioClipRef ProceduralMusic::Stream(const MusicTheme& theme) {
  auto score = std::make_shared<Score>();
  score->notes = Compose(theme);
  score->length = Length(theme);
  for (const MusicNote& n : score->notes) {
    std::int64_t ring = n.length + static_cast<std::int64_t>(releaseOf(n.voice) * kFrequency);
    // Nothing rings longer than the theme itself, so a tail wraps round once at most.
    ring = std::min(ring, score->length);
    score->ends.push_back(n.start + ring);
    score->longest = std::max(score->longest, ring);
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = theme.name;
  clip->frequency = kFrequency;
  clip->streamLength = score->length;
  clip->length = static_cast<float>(static_cast<double>(score->length) / kFrequency);
  clip->stream = [score](std::int64_t first, float* out, int count) { score->render(first, out, count); };
  return clip;
}

AudioClipRef ProceduralMusic::Make(const std::string& name) {
  static std::map<std::string, AudioClipRef> made;
  if (auto it = made.find(name); it != made.end()) return it->second;
  const MusicTheme* theme = find(name);
  if (!theme) return nullptr;
  return made[name] = Stream(*theme);
}

}  // namespace sh
