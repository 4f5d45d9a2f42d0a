#pragma once
// The engine's one source of random draws; a fixed seed replays a run exactly.
#include <cstdint>

#include "platform/engine/Math.h"

namespace sh {

class Random {
 public:
  static constexpr std::uint32_t kDefaultSeed = 12345u;  // the draws of a run not given a seed
  static void Seed(std::uint32_t seed);
  static float value();                    // [0, 1]
  static float Range(float min, float max);  // inclusive
  static int Range(int min, int max);        // max exclusive; min when max <= min
  static Vec3 insideUnitSphere();
  static Vec2 insideUnitCircle();
};

}  // namespace sh
