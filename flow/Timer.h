#pragma once
// The level countdown: starts from the game manager's value for the level, shows minutes and
// seconds, and at zero opens the game-over dialog, stops time and requests one interstitial.
#include "platform/engine/ui/Controls.h"
#include "platform/engine/Engine.h"

namespace sh {

class Timer : public Component {
 public:
  float myTime = 0.0f;  // remaining seconds
  static constexpr int kMaxShownSeconds = 99 * 60 + 59;  // "99 : 59"
  Ref<Text> timertxt;
  static Ref<GameObject> plyr;

  void Start() override;
  void FixedUpdate() override;

  void TimerFunction();

 private:
  int addd = 0;  // 1 once the time-out interstitial has been requested
};

}  // namespace sh
