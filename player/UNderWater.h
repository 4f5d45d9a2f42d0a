#pragma once
// The underwater check: going below the level's water surface tints and thickens the fog, plays
// a sound and deals the player 100 points of damage through the kit. The crossing is seen with
// the game manager's player object; the new state is taken from the carrying object, so the
// check sits on the player or on an object that follows it (FollowPlayer). Coming up only
// clears the flag: the fog stays as it was.
#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/render/Color.h"

namespace sh {

class UNderWater : public Component {
 public:
  static constexpr float kDamage = 100.0f;
  static constexpr float kFogDensity = 0.03f;

  float waterLevel = 0.0f;  // world height of the water surface
  bool isUnderWater = false;
  Color underWaterColour{0.22f, 0.65f, 0.77f, 0.5f};
  AudioClipRef soundClip;

  void Start() override;
  void FixedUpdate() override;
  // Applies the effects of going under.
  void SetUnderwater();

 private:
  bool noPlayerLogged_ = false;
};

}  // namespace sh
