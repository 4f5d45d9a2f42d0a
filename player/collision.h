#pragma once
// A contact logger: "Levelcomplete" on touching an object tagged "finish", "game over" on one
// tagged "enem".
#include "platform/engine/Engine.h"

namespace sh {

class collision : public Component {
 public:
  void OnCollisionEnter(const Collision& hit) override;
};

}  // namespace sh
