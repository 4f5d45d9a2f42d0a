#pragma once
// Sound through OpenAL: the emitters' voices as OpenAL sources (clip, volume, pitch, loop, 3-D
// position with the emitter's roll-off and distances) and the listener with the global volume.
// The engine is left-handed and OpenAL right-handed, so z is mirrored on the way in.
#include <memory>
#include <string>

#include "platform/engine/audio/AudioBackend.h"

namespace sh::desktop {

// Opens the default output device; false with a reason when there is none (the game then
// stays on the silent backend).
bool openAudioDevice(std::string& reason);
void closeAudioDevice();
// A device that mixes into memory instead of a sound card, for checking what the backend plays:
// mono floats at `frequency`. False with a reason when the library cannot.
bool openLoopbackAudioDevice(int frequency, std::string& reason);
// The next `count` samples the open loopback device mixes.
void renderLoopback(float* out, int count);
// A backend on the open device, or nullptr when no device is open (the engine's null backend
// takes over). Meant for setAudioBackendFactory.
std::unique_ptr<AudioBackend> makeOpenALBackend();

}  // namespace sh::desktop
