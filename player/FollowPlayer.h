#pragma once
// Keeps its object on the game manager's player object, ahead of the other physics steps: a
// level's checks that must sit on the player (the underwater check) ride on it this way while
// staying part of the level's content.
#include "platform/engine/Engine.h"

namespace sh {

class FollowPlayer : public Component {
 public:
  void FixedUpdate() override;
};

}  // namespace sh
