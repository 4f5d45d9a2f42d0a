#pragma once
// Detaches its object from its parent at creation, keeping its world placement: a scene builds
// it under what it belongs to, and it then moves on its own at the scene root.
#include "platform/engine/Engine.h"

namespace sh {

class nullParent : public Component {
 public:
  void Awake() override;
};

}  // namespace sh
