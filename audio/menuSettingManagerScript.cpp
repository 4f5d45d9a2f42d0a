#include "audio/menuSettingManagerScript.h"

#include "audio/MusicVolume.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/Controls.h"

namespace sh {

void menuSettingManagerScript::Start() {
  pPms = preferenceManager->GetComponent<playerPreferenceManagerScript>();
  float volume = ReadMusicVolume(pPms->musicKey());
  // Without notifying: showing the value must not store it, or a value the slider had to clamp
  // would replace what the store holds.
  musicSlider->GetComponent<Slider>()->SetValueWithoutNotify(volume);
  SetvolumeOfAudioSources(volume);
}

void menuSettingManagerScript::SetmusicValue() {
  float value = musicSlider->GetComponent<Slider>()->value();
  Prefs::SetFloat(pPms->musicKey(), value);
  SetvolumeOfAudioSources(value);
}

void menuSettingManagerScript::SetvolumeOfAudioSources(float vol) {
  for (const Ref<GameObject>& g : audioSourcesUsed)
    if (AudioSource* emitter = g ? g->GetComponent<AudioSource>() : nullptr) emitter->setVolume(vol);
}

SH_REFLECT(menuSettingManagerScript) {
  cls.method("SetmusicValue", &menuSettingManagerScript::SetmusicValue);
  cls.method("SetvolumeOfAudioSources", &menuSettingManagerScript::SetvolumeOfAudioSources);
}

}  // namespace sh
