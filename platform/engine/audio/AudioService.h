#pragma once
// Keeps track of the voices playing on every emitter, ends them when their clip runs out (in
// real time), and feeds the backend the listener and each voice's settings once per frame.
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/audio/AudioBackend.h"

namespace sh {

class AudioSource;
class AudioListener;

class AudioService : public EngineService {
 public:
  AudioService();
  void lateFrame(float dt) override;
  void objectDestroyed(GameObject& object) override;

  // Starts a voice of the emitter; returns its id.
  int start(AudioSource& source, const AudioClipRef& clip, bool oneShot, float volumeScale);
  // Stops the emitter's main voice (the one Play started), or all its voices.
  void stopMain(const AudioSource& source);
  void stopAll(const AudioSource& source);
  void stopOneShots(const AudioSource& source, const AudioClip& clip);
  bool playing(const AudioSource& source) const;
  float mainTime(const AudioSource& source) const;

  float listenerVolume = 1.0f;
  AudioBackend& backend() { return *backend_; }

 private:
  struct Voice {
    int id;
    const AudioSource* source;
    AudioClipRef clip;
    bool oneShot;
    float volumeScale;
    float elapsed = 0.0f;
  };
  void end(size_t index);
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Voice> voices_;
  int nextId_ = 1;
  // The listener found at the last change of the scene's objects (see Engine::structureVersion).
  Ref<AudioListener> listener_;
  unsigned long listenerVersion_ = 0;
};

// Shortcuts for tests and tools.
namespace audio {
AudioService* service();
// The recording backend, when it is the one in use.
NullAudioBackend* nullBackend();
}  // namespace audio

}  // namespace sh
