#pragma once
// The title scene: waits 3 seconds, then opens the scene after it in the build order.
#include "platform/engine/Engine.h"

namespace sh {

class Title : public Component {
 public:
  void Start() override;
  // Delayed call, 3 seconds after start.
  void TitleLoad();
};

}  // namespace sh
