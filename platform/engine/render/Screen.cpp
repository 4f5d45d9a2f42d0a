/*
 * Keeps the window size in two integers, held at 1 or more so that scales computed from it stay
 * above zero.
 */
#include "platform/engine/render/Screen.h"

#include <algorithm>

namespace sh {

namespace {
int screenWidth = 1280;
int screenHeight = 720;
}  // namespace

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }
void Screen::SetResolution(int w, int h) {
  screenWidth = std::max(1, w);
  screenHeight = std::max(1, h);
}

}  // namespace sh
