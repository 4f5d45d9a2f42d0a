#pragma once
// Game clock, time scale and frame counters, as the frame loop keeps them.
namespace sh {

class Time {
 public:
  static constexpr float fixedDeltaTime = 0.02f;  // length of one physics step, in game time
  static constexpr float maximumDeltaTime = 1.0f / 3.0f;

  static float timeScale();
  static void setTimeScale(float scale);  // negative values are taken as 0
  // Inside a physics step this is the step's length, as component engines do.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float smoothDeltaTime();
  static float time();          // game time since start; frozen while the time scale is 0
  static float unscaledTime();
  static float timeSinceLevelLoad();
  static float fixedTime();
  static int frameCount();
  static bool inFixedStep();
};

}  // namespace sh
