#pragma once
// The desktop game loop: window, input, engine frames, drawing and sound.
#include <string>

namespace sh::desktop {

struct RunSettings {
  std::string screenshot;  // write a PNG after `frames` frames, then quit
  int frames = 0;          // 0: run until the player quits
  bool hidden = false;     // no visible window (smoke tests)
};

// Returns the exit status; sets `noWindow` (and returns 0) when no window could be opened, so the
// caller can fall back to the headless game.
int RunDesktopGame(const RunSettings& settings, bool& noWindow);

}  // namespace sh::desktop
