/*
 * All draws come from one shared Mersenne Twister, so the same seed followed by the same calls
 * gives the same results.
 */
#include "platform/engine/Random.h"

#include <random>

namespace sh {
namespace {
std::mt19937& gen() {
  static std::mt19937 g(Random::kDefaultSeed);
  return g;
}
}  // namespace

void Random::Seed(std::uint32_t seed) { gen().seed(seed); }

// The distribution leaves out its upper bound, so that bound is the next float above 1, which lets
// 1 itself be drawn.
float Random::value() { return std::uniform_real_distribution<float>(0.0f, std::nextafter(1.0f, 2.0f))(gen()); }

float Random::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  return min + (max - min) * value();
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // This distribution includes both ends, hence max - 1: Range(0, 3) gives 0, 1 or 2.
  return std::uniform_int_distribution<int>(min, max - 1)(gen());
}

Vec3 Random::insideUnitSphere() {
  for (;;) {
    Vec3 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(v, v) <= 1.0f) return v;
  }
}

Vec2 Random::insideUnitCircle() {
  for (;;) {
    Vec2 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(v, v) <= 1.0f) return v;
  }
}

}  // namespace sh
