#pragma once
// Gives the emitter on its own object the stored music volume when it is created, and leaves
// it alone after.
#include "flow/playerPreferenceManagerScript.h"
#include "platform/engine/Engine.h"

namespace sh {

class musicVolumeAdjustScript : public Component {
 public:
  Ref<GameObject> playerPreference;  // carries the preference wrapper (and the key)

  void Awake() override;

 private:
  Ref<playerPreferenceManagerScript> pPms;
};

}  // namespace sh
