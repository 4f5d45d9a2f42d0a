#pragma once
// What a shot of the player's tells the player: a puff where it lands (dust on the ground, blood
// on an animal or a person) and a brief marker on the crosshair, a distinct one for a kill.
#include "platform/engine/Engine.h"
#include "platform/engine/render/Color.h"

namespace sh {

struct HitFeedback {
  static constexpr float kMarkerTime = 0.25f;  // seconds the crosshair marker shows
  static float lastHitTime;
  static bool lastHitKilled;
  // A shot met a live target (killed: the shot took its last hit points).
  static void Hit(bool killed);
  // How far into the marker's showing the game is: 0..1, or a negative number when none shows.
  static float MarkerAge();
  static void Reset();
};

// A puff that swells and fades at a point, then goes.
class Puff : public Component {
 public:
  float life = 0.5f, startSize = 0.15f, endSize = 0.6f;
  Color color = Color::white();
  void Update() override;

 private:
  float age_ = 0.0f;
};
GameObject& SpawnPuff(const Vec3& at, const Color& color, float size);

}  // namespace sh
