/*
 * Turns requests on an emitter into calls on the audio service and limits the settings that the
 * service reads back. The emitter keeps no playing state of its own: isPlaying and time ask the
 * service. The service calls voiceSettings when a voice starts and again each frame, so a changed
 * volume or pitch reaches sounds already playing. Without a service, starts and stops do nothing
 * and queries give a default.
 */
#include "platform/engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioService.h"

namespace sh {

namespace {
// Needed before each clamp, because std::clamp lets NaN through. Infinity takes the fallback too,
// so an infinite volume becomes 0, not 1.
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

void AudioSource::setVolume(float v) { volume_ = std::clamp(finiteOr(v, 0.0f), 0.0f, 1.0f); }
void AudioSource::setPitch(float p) { pitch_ = std::clamp(finiteOr(p, 1.0f), -3.0f, 3.0f); }
void AudioSource::setSpatialBlend(float b) { spatialBlend_ = std::clamp(finiteOr(b, 0.0f), 0.0f, 1.0f); }

void AudioSource::Play() {
  AudioService* svc = audio::service();
  if (!svc || !clip || !isActiveAndEnabled()) return;
  // Ending the old main voice first keeps at most one per emitter; mainTime relies on that, as it
  // reports the first it finds.
  svc->stopMain(*this);
  svc->start(*this, clip, false, 1.0f);
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
  AudioService* svc = audio::service();
  if (!svc || !oneShot || !isActiveAndEnabled()) return;
  // With the scale held to 0..1, a one-shot can be quieter than its emitter's volume but not
  // louder.
  svc->start(*this, oneShot, true, std::clamp(finiteOr(volumeScale, 0.0f), 0.0f, 1.0f));
}

void AudioSource::Stop() {
  if (AudioService* svc = audio::service()) svc->stopAll(*this);
}

void AudioSource::StopOneShots(const AudioClipRef& oneShot) {
  if (AudioService* svc = audio::service(); svc && oneShot) svc->stopOneShots(*this, *oneShot);
}

bool AudioSource::isPlaying() const {
  AudioService* svc = audio::service();
  return svc && svc->playing(*this);
}

float AudioSource::time() const {
  AudioService* svc = audio::service();
  return svc ? svc->mainTime(*this) : 0.0f;
}

void AudioSource::OnEnable() {
  // Runs at each enabling, so an emitter switched off and on again starts its clip from the
  // beginning.
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

// Leaves id, clip and oneShot at their defaults and volume without the one-shot scale; the service
// fills these in for each voice.
AudioVoice AudioSource::voiceSettings() const {
  AudioVoice v;
  v.object = gameObject().name();
  v.loop = loop;
  v.volume = volume_;
  v.pitch = pitch_;
  v.mute = mute;
  v.position = transform().position();
  v.spatialBlend = spatialBlend_;
  v.dopplerLevel = dopplerLevel;
  v.minDistance = minDistance;
  v.maxDistance = maxDistance;
  v.rolloff = rolloffMode;
  v.bypassEffects = bypassEffects;
  v.bypassListenerEffects = bypassListenerEffects;
  v.bypassReverbZones = bypassReverbZones;
  return v;
}

float AudioListener::volume() {
  AudioService* svc = audio::service();
  return svc ? svc->listenerVolume : 1.0f;
}

// Without a service the value is dropped, and volume goes on reading 1.
void AudioListener::setVolume(float v) {
  if (AudioService* svc = audio::service()) svc->listenerVolume = std::clamp(finiteOr(v, 0.0f), 0.0f, 1.0f);
}

// Volume, pitch and blend are bound through their setters, so values set by name are limited as
// well; the plain fields are bound directly.
SH_REFLECT(AudioSource) {
  cls.property("volume", &AudioSource::volume, &AudioSource::setVolume);
  cls.property("pitch", &AudioSource::pitch, &AudioSource::setPitch);
  cls.property("spatialBlend", &AudioSource::spatialBlend, &AudioSource::setSpatialBlend);
  cls.property("linearRolloff", &AudioSource::linearRolloff, &AudioSource::setLinearRolloff);
  cls.field("playOnAwake", &AudioSource::playOnAwake);
  cls.field("loop", &AudioSource::loop);
  cls.field("mute", &AudioSource::mute);
  cls.field("dopplerLevel", &AudioSource::dopplerLevel);
  cls.field("minDistance", &AudioSource::minDistance);
  cls.field("maxDistance", &AudioSource::maxDistance);
  cls.field("bypassEffects", &AudioSource::bypassEffects);
  cls.field("bypassListenerEffects", &AudioSource::bypassListenerEffects);
  cls.field("bypassReverbZones", &AudioSource::bypassReverbZones);
  cls.method("Play", &AudioSource::Play);
  cls.method("Stop", &AudioSource::Stop);
  cls.method("isPlaying", &AudioSource::isPlaying);
}

SH_REFLECT(AudioListener) { cls.staticProperty("volume", &AudioListener::volume, &AudioListener::setVolume); }

}  // namespace sh
