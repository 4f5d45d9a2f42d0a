/*
 * Passes the preference wrapper's key to the volume lookup and sets the emitter beside it.
 */
#include "audio/musicVolumeAdjustScript.h"

#include "audio/MusicVolume.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/audio/AudioSource.h"

namespace sh {

void musicVolumeAdjustScript::Awake() {
  // Fetched first, since the next line takes the key from it.
  pPms = playerPreference->GetComponent<playerPreferenceManagerScript>();
  GetComponent<AudioSource>()->setVolume(ReadMusicVolume(pPms->musicKey()));
}

SH_REFLECT(musicVolumeAdjustScript) {}

}  // namespace sh
