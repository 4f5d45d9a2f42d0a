#pragma once
// The "Mini map" switch of the settings screen: each press stores "minimap" as 1 or 0, and the
// button's caption says which is on. A fresh store has the radar off.
#include "platform/engine/ui/Controls.h"

namespace sh {

class MiniMapSwitch : public Component {
 public:
  Ref<Text> caption;

  void Update() override;
  void Toggle();
  static bool On();
};

}  // namespace sh
