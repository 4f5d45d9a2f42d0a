#pragma once
// A message panel that hides itself `seconds` after it is shown (game time: it waits out a pause).
#include "platform/engine/Engine.h"

namespace sh {

class TimedPanel : public Component {
 public:
  float seconds = 3.0f;

  void OnEnable() override;
  void Hide();
};

}  // namespace sh
