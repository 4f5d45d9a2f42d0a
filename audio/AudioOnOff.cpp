/*
 * Flips a private flag on each press and sets the global listener volume to match, without ever
 * reading that volume back.
 */
#include "audio/AudioOnOff.h"

#include "platform/engine/Reflection.h"
#include "platform/engine/audio/AudioListener.h"

namespace sh {

void AudioOnOff::Start() { muted = false; }

void AudioOnOff::SoundMethod() {
  muted = !muted;
  AudioListener::setVolume(muted ? 0.0f : 1.0f);
}

SH_REFLECT(AudioOnOff) {
  cls.method("SoundMethod", &AudioOnOff::SoundMethod);
  cls.method("isMuted", &AudioOnOff::isMuted);
}

}  // namespace sh
