/*
 * Keeps the list of playing voices and passes every start, update and stop on to one backend
 * chosen at construction. Emitters call start and the stop methods; lateFrame then advances each
 * voice, ends those that ran out and places the listener. Voices leave the list through end, so
 * the backend hears of each removal. A voice holds a plain pointer to its emitter, which is why
 * objectDestroyed must drop the voices of an object before its components are gone.
 */
#include "platform/engine/audio/AudioService.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioSource.h"

namespace sh {

namespace {
// A function-local static exists from its first use, so a factory can be installed even while
// other globals are still being constructed.
std::function<std::unique_ptr<AudioBackend>()>& backendFactory() {
  static std::function<std::unique_ptr<AudioBackend>()> f;
  return f;
}
}  // namespace

void setAudioBackendFactory(std::function<std::unique_ptr<AudioBackend>()> factory) {
  backendFactory() = std::move(factory);
}

void NullAudioBackend::play(const AudioVoice& v) {
  // A whole session without a sound device plays through here: keep only the recent record.
  constexpr size_t kKept = 4096;
  // At 4096 records the oldest 2048 go at once, so the costly shift is rare; count sees only what
  // is left.
  if (plays.size() >= kKept) plays.erase(plays.begin(), plays.begin() + kKept / 2);
  plays.push_back({v.clip ? v.clip->name : std::string(), v.object, v.volume, v.pitch, v.oneShot, v.loop, v.spatialBlend});
}

int NullAudioBackend::count(const std::string& clip) const {
  return static_cast<int>(std::count_if(plays.begin(), plays.end(), [&](const Play& p) { return p.clip == clip; }));
}

AudioService::AudioService() {
  // The factory is asked once per service, so replacing it later leaves a running service on its
  // old backend. A factory that returns null also ends up with the null backend.
  if (backendFactory()) backend_ = backendFactory()();
  if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
}

int AudioService::start(AudioSource& source, const AudioClipRef& clip, bool oneShot, float volumeScale) {
  Voice v{nextId_++, &source, clip, oneShot, volumeScale};
  AudioVoice settings = source.voiceSettings();
  settings.id = v.id;
  settings.clip = clip;
  settings.oneShot = oneShot;
  // A one-shot never loops, even on a looping emitter; otherwise it would not run out.
  settings.loop = !oneShot && source.loop;
  settings.volume *= volumeScale;
  voices_.push_back(v);
  backend_->play(settings);
  return v.id;
}

// Reads the id before the erase. The erase shifts later entries and invalidates references to
// them, so callers loop from the back and touch no voice reference afterwards.
void AudioService::end(size_t index) {
  backend_->stop(voices_[index].id);
  voices_.erase(voices_.begin() + static_cast<long>(index));
}

void AudioService::stopMain(const AudioSource& source) {
  for (size_t i = voices_.size(); i-- > 0;)
    if (voices_[i].source == &source && !voices_[i].oneShot) end(i);
}

void AudioService::stopAll(const AudioSource& source) {
  for (size_t i = voices_.size(); i-- > 0;)
    if (voices_[i].source == &source) end(i);
}

void AudioService::stopOneShots(const AudioSource& source, const AudioClip& clip) {
  for (size_t i = voices_.size(); i-- > 0;)
    if (voices_[i].source == &source && voices_[i].oneShot && voices_[i].clip.get() == &clip) end(i);
}

bool AudioService::playing(const AudioSource& source) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == &source; });
}

float AudioService::mainTime(const AudioSource& source) const {
  // A looping voice's elapsed time keeps growing, so 5 s into a 2 s clip reads as 1 s; the length
  // check avoids fmod by zero, which gives NaN.
  for (const Voice& v : voices_)
    if (v.source == &source && !v.oneShot) return v.clip->length > 0 ? std::fmod(v.elapsed, v.clip->length) : 0.0f;
  return 0.0f;
}

void AudioService::objectDestroyed(GameObject& object) {
  for (size_t i = voices_.size(); i-- > 0;)
    if (&voices_[i].source->gameObject() == &object) end(i);
}

void AudioService::lateFrame(float) {
  float dt = Time::unscaledDeltaTime();
  for (size_t i = voices_.size(); i-- > 0;) {
    Voice& v = voices_[i];
    AudioVoice settings = v.source->voiceSettings();
    // Pitch sets how fast the clip is used up: at pitch 2 a 1 s clip ends after 0.5 s. A negative
    // pitch counts forward too, and at pitch 0 the time stands still.
    v.elapsed += dt * std::fabs(settings.pitch);
    // Read anew each frame: clearing loop on a voice already past its clip's length ends it in
    // that frame.
    bool loops = !v.oneShot && settings.loop;
    if (!loops && v.elapsed >= v.clip->length) {
      end(i);
      continue;
    }
    settings.id = v.id;
    settings.clip = v.clip;
    settings.oneShot = v.oneShot;
    settings.loop = loops;
    settings.volume *= v.volumeScale;
    backend_->update(settings);
  }
  unsigned long version = Engine::get().structureVersion();
  if (version != listenerVersion_) {
    listenerVersion_ = version;
    listener_ = nullptr;
    for (AudioListener* l : FindObjectsOfType<AudioListener>())
      if (l->enabled()) {
        listener_ = l;
        break;
      }
  }
  Vec3 position{0};
  Quat rotation = kIdentity;
  // Without a listener the backend still gets the volume, with the origin and no rotation.
  if (AudioListener* l = listener_.get()) {
    position = l->transform().position();
    rotation = l->transform().rotation();
  }
  backend_->setListener(position, rotation, listenerVolume);
}

static const bool registered = (Engine::registerService(40, [] { return std::make_unique<AudioService>(); }), true);

namespace audio {
AudioService* service() { return Engine::get().service<AudioService>(); }
NullAudioBackend* nullBackend() {
  AudioService* s = service();
  return s ? dynamic_cast<NullAudioBackend*>(&s->backend()) : nullptr;
}
}  // namespace audio

}  // namespace sh
