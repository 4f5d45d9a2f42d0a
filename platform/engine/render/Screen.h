#pragma once
// The window's size in pixels (the front end sets it; headless runs use 1280 x 720).
#include "platform/engine/Math.h"

namespace sh {

// A rectangle in pixels from the bottom-left corner of the screen (or normalised, where said).
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool contains(const Vec2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

class Screen {
 public:
  static int width();
  static int height();
  // Sizes below 1 pixel are taken as 1.
  static void SetResolution(int width, int height);
};

}  // namespace sh
