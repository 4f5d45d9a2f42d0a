#pragma once
// Audio emitter: plays its clip (one at a time) and any number of one-shot clips over it.
// Volume is kept in 0..1 and pitch in -3..3. Sound runs on real time, not game time, so a
// paused game still finishes its clicks.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/audio/AudioBackend.h"

namespace sh {

class AudioSource : public Component {
 public:
  AudioClipRef clip;
  bool playOnAwake = true;
  bool loop = false;
  bool mute = false;
  float dopplerLevel = 1.0f;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  bool bypassEffects = false;
  bool bypassListenerEffects = false;
  bool bypassReverbZones = false;

  float volume() const { return volume_; }
  void setVolume(float v);
  float pitch() const { return pitch_; }
  void setPitch(float p);
  float spatialBlend() const { return spatialBlend_; }
  void setSpatialBlend(float b);
  // True for the linear roll-off (the reflected view of rolloffMode).
  bool linearRolloff() const { return rolloffMode == AudioRolloffMode::Linear; }
  void setLinearRolloff(bool linear) { rolloffMode = linear ? AudioRolloffMode::Linear : AudioRolloffMode::Logarithmic; }

  // Plays clip from the start, replacing what Play started before; one-shots go on. No clip: nothing.
  void Play();
  // Plays a clip once over whatever is playing, at volume x volumeScale. No clip: nothing.
  void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1.0f);
  // Stops the clip and every one-shot of this emitter.
  void Stop();
  // Stops the one-shots of one clip on this emitter; the rest plays on.
  void StopOneShots(const AudioClipRef& oneShot);
  // True while the clip or a one-shot plays.
  bool isPlaying() const;
  // Seconds into the clip started by Play (0 when it is not playing).
  float time() const;

  void OnEnable() override;
  void OnDisable() override;

  // The emitter's settings as a voice, for the audio service.
  AudioVoice voiceSettings() const;

 private:
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  float spatialBlend_ = 0.0f;
};

}  // namespace sh
