#pragma once
// The player's mapped controls, read once per frame before the kit's other components run:
// pressed-this-frame and held states of the named buttons and the movement and look axes.
// Device input and the touch panel's virtual controls add up (platform/touch).
#include "platform/engine/Engine.h"

namespace sh {

class InputMapping : public Component {
 public:
  bool pausePress = false;
  bool usePress = false, useHold = false;
  bool firePress = false, fireHold = false;
  bool aimHold = false;
  bool grenadePress = false, grenadeHold = false;
  bool toggleCameraPress = false, toggleCameraHold = false;
  bool switchWeaponPress = false;  // on to the next available weapon
  bool reloadPress = false;
  bool sprintHold = false;
  bool crouchPress = false, pronePress = false;
  bool jumpPress = false, jumpHold = false;
  bool leanLeftHold = false, leanRightHold = false;
  float moveX = 0.0f, moveY = 0.0f;  // "Horizontal", "Vertical", each in [-1, 1]
  float lookX = 0.0f, lookY = 0.0f;  // "Mouse X", "Mouse Y"
  float zoom = 0.0f;                 // "Mouse Scroll Wheel"

  void Update() override;
  // Clears every state (a paused or dead player keeps no stale input).
  void Clear();
};

}  // namespace sh
