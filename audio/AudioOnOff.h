#pragma once
// Sound on and off for the whole game through the global listener volume. The volume lasts for
// the run, across scenes, while each new switch starts believing the sound is on: after a scene
// load with the sound off, its first press mutes again and the second brings the sound back.
#include "platform/engine/Engine.h"

namespace sh {

class AudioOnOff : public Component {
 public:
  void Start() override;
  // Switches between volume 0 (muted) and 1.
  void SoundMethod();
  bool isMuted() const { return muted; }

 private:
  bool muted = false;
};

}  // namespace sh
