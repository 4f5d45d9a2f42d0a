#pragma once
// What plays the sound: the audio service hands each voice (one clip playing on one emitter) to a
// backend. The headless build uses the null backend, which records every play for tests; the
// desktop front end installs its own backend through setAudioBackendFactory.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/audio/AudioClip.h"

namespace sh {

enum class AudioRolloffMode { Logarithmic, Linear };

// One clip playing on one emitter, with the emitter's settings as they are this frame.
struct AudioVoice {
  int id = 0;
  AudioClipRef clip;
  std::string object;       // name of the emitter's object
  bool oneShot = false;
  bool loop = false;
  float volume = 1.0f;      // emitter volume x one-shot scale, 0..1
  float pitch = 1.0f;
  bool mute = false;
  Vec3 position{0};
  float spatialBlend = 0.0f;  // 0 = flat (2-D), 1 = fully positional (3-D)
  float dopplerLevel = 1.0f;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  AudioRolloffMode rolloff = AudioRolloffMode::Logarithmic;
  bool bypassEffects = false;
  bool bypassListenerEffects = false;
  bool bypassReverbZones = false;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts a voice.
  virtual void play(const AudioVoice& voice) = 0;
  // The voice's settings or position changed (called every frame while it plays).
  virtual void update(const AudioVoice& voice) = 0;
  // Stops a voice early (a voice that ran out is stopped too).
  virtual void stop(int voiceId) = 0;
  // Listener placement and the global listener volume, once per frame.
  virtual void setListener(const Vec3& position, const Quat& rotation, float volume) = 0;
};

// Plays nothing; remembers every play and stop.
class NullAudioBackend : public AudioBackend {
 public:
  struct Play {
    std::string clip;
    std::string object;
    float volume;
    float pitch;
    bool oneShot;
    bool loop;
    float spatialBlend;
  };
  void play(const AudioVoice& voice) override;
  void update(const AudioVoice&) override {}
  void stop(int voiceId) override { stops.push_back(voiceId); }
  void setListener(const Vec3&, const Quat&, float volume) override { listenerVolume = volume; }

  std::vector<Play> plays;
  std::vector<int> stops;
  float listenerVolume = 1.0f;
  // How many plays used the clip of that name.
  int count(const std::string& clip) const;
};

// Makes the backend of each new audio service (the null backend unless replaced).
void setAudioBackendFactory(std::function<std::unique_ptr<AudioBackend>()> factory);

}  // namespace sh
