#pragma once
// The settings screen's music volume: shows the stored value on the slider at start, stores the
// slider's value on every change, and sets every listed emitter to it.
#include <vector>

#include "flow/playerPreferenceManagerScript.h"
#include "platform/engine/Engine.h"

namespace sh {

class menuSettingManagerScript : public Component {
 public:
  Ref<GameObject> musicSlider;                  // carries the music-volume slider
  std::vector<Ref<GameObject>> audioSourcesUsed;  // each carries an emitter that follows the volume
  Ref<GameObject> preferenceManager;            // carries the preference wrapper (and the key)

  void Start() override;
  // The slider's change: stores its value under the music key and applies it.
  void SetmusicValue();
  // Sets the volume of the emitter of every object in audioSourcesUsed, in order.
  void SetvolumeOfAudioSources(float vol);

 private:
  Ref<playerPreferenceManagerScript> pPms;
};

}  // namespace sh
