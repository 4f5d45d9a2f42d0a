#pragma once
// The gameplay scene's on-screen pause button.
#include "platform/engine/Engine.h"

namespace sh {

class pause : public Component {
 public:
  static Ref<GameObject> plyr;  // the object tagged "Player"
  static float tym;             // no behaviour
  static bool istru;            // cleared at start and by the resume button; nothing reads it

  void Start() override;
  // Shows the game manager's pause dialog; the time scale is left as it is.
  void PauseButton();
};

}  // namespace sh
