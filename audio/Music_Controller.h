#pragma once
// Keeps an emitter's volume on a slider's value, every frame, whatever else set it.
#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/Controls.h"

namespace sh {

class Music_Controller : public Component {
 public:
  Ref<Slider> volume;
  Ref<AudioSource> music;

  void Update() override;
};

}  // namespace sh
