#pragma once
// The kit's visible body: the player's own body and weapon meshes, which follow the player. The
// camera switches the first-person body on and off and sets how the full-body shadow mesh and the
// weapon mesh are drawn when it changes view mode.
#include "platform/engine/Engine.h"

namespace sh {

enum class ShadowMode { On = 0, ShadowsOnly = 1, Off = 2 };

class VisibleBody : public Component {
 public:
  bool fpBodyEnabled = true;       // first-person body mesh drawn
  int bodyShadowMode = static_cast<int>(ShadowMode::ShadowsOnly);    // full-body shadow mesh
  int weaponShadowMode = static_cast<int>(ShadowMode::ShadowsOnly);  // weapon mesh of the body
  float camModeSwitchTime = 0.0f;  // game time of the last camera-mode switch
  Ref<GameObject> player;
  Ref<GameObject> fpBody;          // the first-person body mesh object

  void LateUpdate() override;
};

}  // namespace sh
