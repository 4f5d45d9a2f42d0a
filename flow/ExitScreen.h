#pragma once
// The exit confirmation of a scene without the main menu's manager: the back key opens it.
#include "platform/engine/Engine.h"

namespace sh {

class ExitScreen : public Component {
 public:
  Ref<GameObject> exitGameDialague;

  void Start() override;
  void Update() override;
  void ExitYes();
  void ExitNo();
};

}  // namespace sh
