#pragma once
// The click of a button: plays its clip once on its emitter, over whatever that plays.
#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioSource.h"

namespace sh {

class soundclick : public Component {
 public:
  Ref<AudioSource> source;
  AudioClipRef click;

  void Start() override {}
  // Logs "sound" and plays the click.
  void PlaySound();
};

}  // namespace sh
