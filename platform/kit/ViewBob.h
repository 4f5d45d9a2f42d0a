#pragma once
// The kit's view bob on the player: a vertical bob (up-and-down offset and the bob angles) and a
// horizontal bob (sideways offset), paced by the player's steps. Each writes its values into the
// camera's bob fields ("bobAngles", "dampOriginY"; "dampOriginX") every frame. The camera places
// the first-person view at the player's pivot (the capsule's centre) plus these offsets, so the
// vertical one also carries the eyes' height over the pivot (the movement's `eyeOffset`).
#include "platform/engine/Engine.h"

namespace sh {

class VerticalBob : public Component {
 public:
  float bobSpeed = 1.6f;       // steps per second at walking speed
  float bobAmount = 0.04f;     // height of the bob at walking speed
  // The camera adds the bob angles to its view every frame and lets its roll return pull them
  // back, so they are pushes: degrees per second, written times the frame's length so that the
  // sway (about a degree at a walk) is the same at any frame rate.
  float pitchAmount = 16.0f;
  float rollAmount = 6.5f;
  float settleSpeed = 6.0f;    // how fast the bob fades when the player stops
  float dampOriginY = 0.0f;    // the eyes' height over the pivot plus the bob
  Vec3 bobAngles{0};

  void Update() override;

 private:
  float phase_ = 0.0f;
  float weight_ = 0.0f;
};

class HorizontalBob : public Component {
 public:
  float bobSpeed = 1.6f;
  float bobAmount = 0.03f;
  float settleSpeed = 6.0f;
  float dampOriginX = 0.0f;

  void Update() override;

 private:
  float phase_ = 0.0f;
  float weight_ = 0.0f;
};

}  // namespace sh
