#pragma once
// The ears of the scene (usually on the main camera) and the global listener volume, which
// scales every sound and lasts across scene loads.
#include "platform/engine/Component.h"

namespace sh {

class AudioListener : public Component {
 public:
  // Global volume, 0..1 (1 at start).
  static float volume();
  static void setVolume(float v);
};

}  // namespace sh
