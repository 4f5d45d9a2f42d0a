#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "platform/engine/audio/ProceduralMusic.h"

using namespace sh;

namespace {

constexpr int kRate = ProceduralMusic::kFrequency;

std::vector<float> read(const AudioClip& clip, std::int64_t first, int count) {
  std::vector<float> out(static_cast<size_t>(count));
  clip.read(first, out.data(), count);
  return out;
}

float rms(const std::vector<float>& v) {
  double sum = 0;
  for (float x : v) sum += static_cast<double>(x) * x;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(v.size())));
}

class MusicTest : public ::testing::TestWithParam<std::string> {
 protected:
  const MusicTheme& theme() const { return *ProceduralMusic::find(GetParam()); }
  AudioClipRef clip() const { return ProceduralMusic::Make(GetParam()); }
};

TEST_P(MusicTest, IsAStreamedThemeOfOverAMinuteThatComposesTheSameEveryTime) {
  AudioClipRef c = clip();
  ASSERT_TRUE(c);
  EXPECT_EQ(c, ProceduralMusic::Make(GetParam())) << "one clip per theme";
  EXPECT_TRUE(c->stream);
  EXPECT_TRUE(c->samples.empty()) << "nothing is held in memory";
  EXPECT_GT(c->length, 60.0f);
  EXPECT_EQ(c->sampleCount(), ProceduralMusic::Length(theme()));
  auto a = ProceduralMusic::Compose(theme()), b = ProceduralMusic::Compose(theme());
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i)
    EXPECT_EQ(std::tie(a[i].start, a[i].length, a[i].hz), std::tie(b[i].start, b[i].length, b[i].hz));
}

TEST_P(MusicTest, IsAudibleAndBoundedThroughout) {
  AudioClipRef c = clip();
  std::int64_t n = c->sampleCount();
  for (int k = 0; k < 12; ++k) {
    std::vector<float> window = read(*c, n * k / 12, kRate / 2);
    EXPECT_GT(rms(window), 0.02f) << "silent half-second at " << k << "/12";
    for (float x : window) ASSERT_LE(std::fabs(x), 1.0f);
  }
}

TEST_P(MusicTest, RendersTheSameInAnyChunkingAndLoopsWithoutASeam) {
  AudioClipRef c = clip();
  std::int64_t n = c->sampleCount();
  std::int64_t from = n - 3000;  // across the end of the theme into its start
  std::vector<float> whole = read(*c, from, 8192);
  std::vector<float> pieces;
  for (int done = 0; done < 8192; done += 1000) {
    std::vector<float> part = read(*c, from + done, std::min(1000, 8192 - done));
    pieces.insert(pieces.end(), part.begin(), part.end());
  }
  EXPECT_EQ(whole, pieces);
  EXPECT_EQ(read(*c, 0, 64), read(*c, n, 64)) << "position n is the start again";

  // The step from the last sample to the first is no larger than the steps the music makes anyway.
  float seam = std::fabs(whole[3000] - whole[2999]), largest = 0;
  for (size_t i = 1; i < whole.size(); ++i)
    if (i != 3000) largest = std::max(largest, std::fabs(whole[i] - whole[i - 1]));
  EXPECT_LE(seam, largest);
  // What rings on at the end goes on ringing at the start: the first bar is not a cold start.
  EXPECT_GT(rms(std::vector<float>(whole.begin() + 3000, whole.begin() + 3100)), 0.005f);
}

TEST_P(MusicTest, TheMelodyDoesNotComeRoundWithinAMinute) {
  std::vector<MusicNote> score = ProceduralMusic::Compose(theme());
  double samplesPerBar = 4 * 60.0 / theme().tempo * kRate;
  std::int64_t minute = 60LL * kRate;
  std::set<std::pair<std::int64_t, int>> melody;  // (start, pitch in tenths of a hertz)
  for (const MusicNote& note : score)
    if (note.voice == MusicVoice::Pluck) melody.insert({note.start, static_cast<int>(std::lround(note.hz * 10))});
  ASSERT_FALSE(melody.empty());
  // For every repeat length shorter than a minute, some note of the first minute has no twin
  // that length later.
  for (int lag = 1; lag * samplesPerBar < static_cast<double>(minute); ++lag) {
    std::int64_t shift = std::llround(lag * samplesPerBar);
    int compared = 0, twins = 0;
    for (const auto& [start, pitch] : melody) {
      if (start + shift >= minute) break;
      ++compared;
      twins += melody.count({start + shift, pitch}) > 0;
    }
    EXPECT_TRUE(compared == 0 || twins < compared) << "the melody repeats every " << lag << " bars";
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, MusicTest, ::testing::ValuesIn(ProceduralMusic::themes()));

TEST(ProceduralMusicNames, UnknownThemesMakeNothing) { EXPECT_EQ(ProceduralMusic::Make("anthem"), nullptr); }

}  // namespace
