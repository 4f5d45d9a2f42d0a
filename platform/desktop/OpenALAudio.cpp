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
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;  // set for a loopback device
  // Sample buffers by clip; the clip is held so that its address is not reused.
  std::map<const AudioClip*, std::pair<AudioClipRef, ALuint>> buffers;
};
Device& device() {
  static Device d;
  return d;
}

std::int16_t toPcm(float s) { return static_cast<std::int16_t>(std::clamp(std::isfinite(s) ? s : 0.0f, -1.0f, 1.0f) * 32767.0f); }

ALuint bufferFor(const AudioClipRef& clip) {
  if (!clip || clip->samples.empty() || clip->frequency <= 0) return 0;
  Device& d = device();
  auto it = d.buffers.find(clip.get());
  if (it != d.buffers.end()) return it->second.second;
  std::vector<std::int16_t> pcm(clip->samples.size());
  std::transform(clip->samples.begin(), clip->samples.end(), pcm.begin(), toPcm);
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

// A streamed clip (music) plays from a few queued buffers that are refilled as they are used up.
// Together they hold well over a second, so a slow frame does not starve the source; a loop
// wraps inside the clip's own samples, so there is no gap at the seam.
constexpr int kStreamBuffers = 4;
constexpr int kStreamChunk = 8192;  // samples per buffer

struct Stream {
  AudioClipRef clip;
  ALuint buffers[kStreamBuffers] = {};
  std::int64_t next = 0;  // the clip's next sample to queue
  bool loop = false;
  bool done = false;      // a clip that does not loop has been queued to its end

  // Fills one buffer with the next chunk and queues it; false when nothing was left to queue.
  bool queue(ALuint source, ALuint buffer) {
    std::int64_t total = clip->sampleCount();
    if (done || total <= 0) return false;
    int n = kStreamChunk;
    if (!loop) n = static_cast<int>(std::min<std::int64_t>(n, total - next));
    if (n <= 0) {
      done = true;
      return false;
    }
    std::vector<float> samples(static_cast<size_t>(n));
    clip->read(next, samples.data(), n);
    std::vector<std::int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), toPcm);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->frequency);
    alSourceQueueBuffers(source, 1, &buffer);
    next += n;
    if (loop) next %= total;
    else if (next >= total) done = true;
    return true;
  }
};

class OpenALBackend : public AudioBackend {
 public:
  ~OpenALBackend() override {
    for (auto it = sources_.begin(); it != sources_.end();) stop((it++)->first);
  }

  void play(const AudioVoice& v) override {
    if (v.clip && v.clip->stream) {
      playStream(v);
      return;
    }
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
    if (it == sources_.end()) return;
    if (auto st = streams_.find(v.id); st != streams_.end()) {
      refill(it->second, st->second);
      applySettings(it->second, v, false);
    } else {
      apply(it->second, v);
    }
  }

  void stop(int voiceId) override {
    auto it = sources_.find(voiceId);
    if (it == sources_.end()) return;
    alSourceStop(it->second);
    alSourcei(it->second, AL_BUFFER, 0);  // lets go of a stream's queue
    alDeleteSources(1, &it->second);
    sources_.erase(it);
    if (auto st = streams_.find(voiceId); st != streams_.end()) {
      alDeleteBuffers(kStreamBuffers, st->second.buffers);
      streams_.erase(st);
    }
  }

  void setListener(const Vec3& p, const Quat& rotation, float volume) override {
    Vec3 f = rotation * vec::forward, u = rotation * vec::up;
    ALfloat orientation[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
    if (isFinite(p)) alListener3f(AL_POSITION, p.x, p.y, -p.z);
    if (isFinite(f) && isFinite(u)) alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, std::clamp(finiteOr(volume, 1.0f), 0.0f, 1.0f));
  }

 private:
  void playStream(const AudioVoice& v) {
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return;
    Stream st;
    st.clip = v.clip;
    st.loop = v.loop;
    alGenBuffers(kStreamBuffers, st.buffers);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteSources(1, &source);
      return;
    }
    for (ALuint b : st.buffers) st.queue(source, b);
    sources_[v.id] = source;
    applySettings(source, v, false);
    alSourcePlay(source);
    streams_[v.id] = std::move(st);
  }

  // Queues fresh chunks in place of the buffers played, and restarts a source that ran dry
  // (a very long frame) instead of leaving the music stopped.
  static void refill(ALuint source, Stream& st) {
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
      ALuint b = 0;
      alSourceUnqueueBuffers(source, 1, &b);
      st.queue(source, b);
    }
    ALint state = 0, queued = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    if (state != AL_PLAYING && queued > 0) alSourcePlay(source);
  }

  static void apply(ALuint s, const AudioVoice& v) { applySettings(s, v, v.loop); }

  // A stream loops by itself, so its source never loops its queue.
  static void applySettings(ALuint s, const AudioVoice& v, bool loopSource) {
    alSourcef(s, AL_GAIN, v.mute ? 0.0f : std::clamp(finiteOr(v.volume, 0.0f), 0.0f, 1.0f));
    // OpenAL plays forwards only and needs a positive pitch.
    alSourcef(s, AL_PITCH, std::clamp(std::fabs(finiteOr(v.pitch, 1.0f)), 0.01f, 3.0f));
    alSourcei(s, AL_LOOPING, loopSource ? AL_TRUE : AL_FALSE);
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
  std::map<int, Stream> streams_;  // the voices among sources_ that stream
};

bool startContext(const ALCint* attributes, std::string& reason) {
  Device& d = device();
  d.context = alcCreateContext(d.device, attributes);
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
  return startContext(nullptr, reason);
}

bool openLoopbackAudioDevice(int frequency, std::string& reason) {
  Device& d = device();
  if (d.context) closeAudioDevice();
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !supported || !render || !(d.device = open(nullptr))) {
    reason = "the audio library has no loopback device";
    return false;
  }
  if (!supported(d.device, frequency, ALC_MONO_SOFT, ALC_FLOAT_SOFT)) {
    reason = "the loopback device cannot mix mono floats";
    closeAudioDevice();
    return false;
  }
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, frequency, 0};
  if (!startContext(attributes, reason)) return false;
  d.renderSamples = render;
  return true;
}

void renderLoopback(float* out, int count) {
  Device& d = device();
  if (d.renderSamples && count > 0) d.renderSamples(d.device, out, count);
  else std::fill(out, out + std::max(count, 0), 0.0f);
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
  d.renderSamples = nullptr;
}

std::unique_ptr<AudioBackend> makeOpenALBackend() {
  if (!device().context) return nullptr;
  return std::make_unique<OpenALBackend>();
}

}  // namespace sh::desktop
