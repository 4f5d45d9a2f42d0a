#include "platform/desktop/OpenALAudio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace sh::desktop {
namespace {

struct Device {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool perSourceDistanceModel = false;
  // Sample buffers by clip; the clip is held so that its address is not reused.
  std::map<const AudioClip*, std::pair<AudioClipRef, ALuint>> buffers;
};
Device& device() {
  static Device d;
  return d;
}

ALuint bufferFor(const AudioClipRef& clip) {
  if (!clip || clip->samples.empty() || clip->frequency <= 0) return 0;
  Device& d = device();
  auto it = d.buffers.find(clip.get());
  if (it != d.buffers.end()) return it->second.second;
  std::vector<std::int16_t> pcm(clip->samples.size());
  std::transform(clip->samples.begin(), clip->samples.end(), pcm.begin(), [](float s) {
    return static_cast<std::int16_t>(std::clamp(std::isfinite(s) ? s : 0.0f, -1.0f, 1.0f) * 32767.0f);
  });
  alGetError();
  ALuint b = 0;
  alGenBuffers(1, &b);
  if (alGetError() != AL_NO_ERROR) return 0;
  alBufferData(b, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->frequency);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &b);
    return 0;
  }
  d.buffers[clip.get()] = {clip, b};
  return b;
}

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

class OpenALBackend : public AudioBackend {
 public:
  ~OpenALBackend() override {
    for (auto& [id, source] : sources_) alDeleteSources(1, &source);
  }

  void play(const AudioVoice& v) override {
    ALuint buffer = bufferFor(v.clip);
    if (!buffer) return;  // a clip without samples plays silently
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return;  // out of voices: this one stays silent
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    sources_[v.id] = source;
    apply(source, v);
    alSourcePlay(source);
  }

  void update(const AudioVoice& v) override {
    auto it = sources_.find(v.id);
    if (it != sources_.end()) apply(it->second, v);
  }

  void stop(int voiceId) override {
    auto it = sources_.find(voiceId);
    if (it == sources_.end()) return;
    alSourceStop(it->second);
    alDeleteSources(1, &it->second);
    sources_.erase(it);
  }

  void setListener(const Vec3& p, const Quat& rotation, float volume) override {
    Vec3 f = rotation * vec::forward, u = rotation * vec::up;
    ALfloat orientation[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
    if (isFinite(p)) alListener3f(AL_POSITION, p.x, p.y, -p.z);
    if (isFinite(f) && isFinite(u)) alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, std::clamp(finiteOr(volume, 1.0f), 0.0f, 1.0f));
  }

 private:
  static void apply(ALuint s, const AudioVoice& v) {
    alSourcef(s, AL_GAIN, v.mute ? 0.0f : std::clamp(finiteOr(v.volume, 0.0f), 0.0f, 1.0f));
    // OpenAL plays forwards only and needs a positive pitch.
    alSourcef(s, AL_PITCH, std::clamp(std::fabs(finiteOr(v.pitch, 1.0f)), 0.01f, 3.0f));
    alSourcei(s, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
    bool positional = v.spatialBlend >= 0.5f && isFinite(v.position);
    alSourcei(s, AL_SOURCE_RELATIVE, positional ? AL_FALSE : AL_TRUE);
    if (positional) alSource3f(s, AL_POSITION, v.position.x, v.position.y, -v.position.z);
    else alSource3f(s, AL_POSITION, 0, 0, 0);
    float minD = std::max(finiteOr(v.minDistance, 1.0f), 0.01f);
    float maxD = std::max(finiteOr(v.maxDistance, 500.0f), minD);
    alSourcef(s, AL_REFERENCE_DISTANCE, minD);
    alSourcef(s, AL_MAX_DISTANCE, maxD);
    alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
    if (device().perSourceDistanceModel)
      alSourcei(s, AL_DISTANCE_MODEL, v.rolloff == AudioRolloffMode::Linear ? AL_LINEAR_DISTANCE_CLAMPED : AL_INVERSE_DISTANCE_CLAMPED);
  }

  std::map<int, ALuint> sources_;
};

}  // namespace

bool openAudioDevice(std::string& reason) {
  Device& d = device();
  if (d.context) return true;
  static bool tried = false;  // a missing device stays missing: ask the system once
  if (tried) {
    reason = "no audio device";
    return false;
  }
  tried = true;
  d.device = alcOpenDevice(nullptr);
  if (!d.device) {
    reason = "no audio device";
    return false;
  }
  d.context = alcCreateContext(d.device, nullptr);
  if (!d.context || !alcMakeContextCurrent(d.context)) {
    reason = "the audio device refused a context";
    closeAudioDevice();
    return false;
  }
  d.perSourceDistanceModel = alIsExtensionPresent("AL_EXT_source_distance_model");
  if (d.perSourceDistanceModel) alEnable(AL_SOURCE_DISTANCE_MODEL);
  alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
  return true;
}

void closeAudioDevice() {
  Device& d = device();
  for (auto& [clip, entry] : d.buffers) alDeleteBuffers(1, &entry.second);
  d.buffers.clear();
  if (d.context) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(d.context);
  }
  if (d.device) alcCloseDevice(d.device);
  d.context = nullptr;
  d.device = nullptr;
}

std::unique_ptr<AudioBackend> makeOpenALBackend() {
  if (!device().context) return nullptr;
  return std::make_unique<OpenALBackend>();
}

}  // namespace sh::desktop
