/*
 * Plays clips through audio sources and checks what arrives at a null backend, which records
 * plays, stops and the listener volume instead of making sound. Most tests build an emitter,
 * change its settings, start sounds and compare the records with the source's own state; seconds()
 * or frames() lets clips run out and changes reach the backend. The last test needs no emitter and
 * examines generated samples directly.
 */
#include "engine/EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioService.h"
#include "platform/engine/audio/AudioSource.h"

using namespace sh;

namespace {

class AudioTest : public EngineTest {
 protected:
  AudioSource& emitter(const std::string& name = "npc") {
    auto& s = GameObject::Create(name).AddComponent<AudioSource>();
    // Keeps the backend's records down to the sounds a test starts itself.
    s.playOnAwake = false;
    return s;
  }
  NullAudioBackend& played() { return *audio::nullBackend(); }
  AudioClipRef music = AudioClip::Create("music", 10.0f);
  AudioClipRef taunt = AudioClip::Create("taunt", 0.5f);
};

TEST_F(AudioTest, PlayOneShotKeepsTheRunningClip) {
  AudioSource& s = emitter();
  s.clip = music;
  s.Play();
  s.setVolume(0.8f);
  s.PlayOneShot(taunt, 0.5f);
  ASSERT_EQ(played().plays.size(), 2u);
  EXPECT_EQ(played().plays[1].clip, "taunt");
  EXPECT_FALSE(played().plays[0].oneShot);
  EXPECT_TRUE(played().plays[1].oneShot);
  // The one-shot's scale multiplies the source volume: 0.8 x 0.5 = 0.4.
  EXPECT_FLOAT_EQ(played().plays[1].volume, 0.4f);
  EXPECT_TRUE(played().stops.empty());
  seconds(1.0f);
  EXPECT_TRUE(s.isPlaying()) << "the music goes on after the one-shot ended";
  // The one stop belongs to the 0.5 s taunt; the 10 s music is still running.
  EXPECT_EQ(played().stops.size(), 1u);
}

TEST_F(AudioTest, PlayRestartsTheClipAndStopEndsEverything) {
  AudioSource& s = emitter();
  s.clip = music;
  s.Play();
  s.PlayOneShot(taunt);
  s.Play();
  EXPECT_EQ(played().stops.size(), 1u) << "only the clip restarts";
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  // One stop from the restart, plus one each for the restarted clip and the one-shot that was
  // still playing.
  EXPECT_EQ(played().stops.size(), 3u);
}

TEST_F(AudioTest, ClipsEndInRealTimeUnlessLooping) {
  AudioSource& s = emitter();
  s.clip = taunt;
  Time::setTimeScale(0);  // a paused game still finishes its sounds
  s.Play();
  seconds(0.6f);
  EXPECT_FALSE(s.isPlaying());
  s.loop = true;
  s.Play();
  seconds(2.0f);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_TRUE(played().plays.back().loop);
}

TEST_F(AudioTest, NpcEmitterSettingsReachTheBackend) {
  AudioSource& s = emitter();
  s.setVolume(0.7f);
  s.setSpatialBlend(1.0f);
  s.setPitch(0.97f);
  s.dopplerLevel = 0;
  s.maxDistance = 10;
  s.rolloffMode = AudioRolloffMode::Linear;
  s.PlayOneShot(taunt);
  const auto& p = played().plays.at(0);
  EXPECT_FLOAT_EQ(p.volume, 0.7f);
  EXPECT_FLOAT_EQ(p.pitch, 0.97f);
  EXPECT_FLOAT_EQ(p.spatialBlend, 1.0f);
  EXPECT_EQ(p.object, "npc");
}

TEST_F(AudioTest, SettingsStayInRangeAndMissingClipsAreSkipped) {
  AudioSource& s = emitter();
  struct Case { float in, volume, pitch, blend; };
  // Each row feeds one input to all three setters. Volume and blend are held to 0..1, while pitch
  // may be negative and is cut from 5 to 3. NaN gives volume 0, pitch 1 and blend 0.
  for (Case c : {Case{2.0f, 1.0f, 2.0f, 1.0f}, Case{-1.0f, 0.0f, -1.0f, 0.0f}, Case{5.0f, 1.0f, 3.0f, 1.0f},
                 Case{NAN, 0.0f, 1.0f, 0.0f}}) {
    s.setVolume(c.in);
    s.setPitch(c.in);
    s.setSpatialBlend(c.in);
    EXPECT_FLOAT_EQ(s.volume(), c.volume) << c.in;
    EXPECT_FLOAT_EQ(s.pitch(), c.pitch) << c.in;
    EXPECT_FLOAT_EQ(s.spatialBlend(), c.blend) << c.in;
  }
  // No clip was assigned, so this must not reach the backend, and neither must the null one-shot.
  s.Play();
  s.PlayOneShot(nullptr);
  EXPECT_TRUE(played().plays.empty());
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, PlayOnAwakeAndDeactivation) {
  auto& g = GameObject::Create("radio");
  // Deactivated before the source is added, so that the clip can be set before activation starts
  // playback.
  g.SetActive(false);
  auto& s = g.AddComponent<AudioSource>();
  s.clip = music;
  g.SetActive(true);
  EXPECT_TRUE(s.isPlaying());
  g.SetActive(false);
  EXPECT_FALSE(s.isPlaying());
  g.SetActive(true);
  Destroy(&g);
  frames(2);  // voices of a destroyed emitter are dropped, not touched
  // One play for each of the two activations; destroying the object adds none.
  EXPECT_EQ(played().plays.size(), 2u);
}

TEST_F(AudioTest, ListenerVolumeIsGlobalClampedAndReflected) {
  AudioListener::setVolume(0.0f);
  // The backend is checked only after a frame, whereas the listener's own getter is read straight
  // after setting.
  frames(1);
  EXPECT_FLOAT_EQ(played().listenerVolume, 0.0f);
  AudioListener::setVolume(3.0f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
  const StaticFieldInfo* f = Reflection::find("AudioListener")->findStatic("volume");
  ASSERT_NE(f, nullptr);
  f->set(Value(0.25f));
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
}

TEST_F(AudioTest, ProceduralClipsAreShortBoundedAndRepeatable) {
  for (const std::string& kind : ProceduralSound::kinds()) {
    AudioClipRef a = ProceduralSound::Make(kind), b = ProceduralSound::Make(kind);
    ASSERT_TRUE(a) << kind;
    EXPECT_GT(a->length, 0.0f) << kind;
    // Adding 0.5 before the cast rounds to the nearest whole sample rather than cutting down.
    EXPECT_EQ(a->samples.size(), static_cast<size_t>(a->length * a->frequency + 0.5f)) << kind;
    // Two separate calls must give identical samples, so generation cannot depend on state that
    // changes between them.
    EXPECT_EQ(a->samples, b->samples) << kind;
    float peak = 0;
    for (float v : a->samples) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.05f) << kind << " is silent";
    EXPECT_LE(peak, 1.0f) << kind;
  }
  EXPECT_EQ(ProceduralSound::Make("trumpet"), nullptr);
}

}  // namespace
