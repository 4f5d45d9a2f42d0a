#pragma once
// Picks the engine's graphics quality level, with its costly changes made at once. The choice
// lasts for the run; nothing stores it.
#include "platform/engine/Engine.h"

namespace sh {

class QualitySetting : public Component {
 public:
  // An index past either end of the engine's list picks the level at that end.
  void SetQuality(int qualityindex);
};

}  // namespace sh
