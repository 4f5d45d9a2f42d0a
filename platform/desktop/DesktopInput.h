#pragma once
// Keyboard, mouse and game controller into the engine's Input: keys by code, the player's named
// buttons and the named axes.
#include <set>
#include <string>

union SDL_Event;

namespace sh::desktop {

struct Binding {
  const char* action;  // an Input button or key
  const char* keys;    // what the player presses
};
// Every binding, for the help overlay and the README.
const Binding* bindings(int& count);

class DesktopInput {
 public:
  // Returns true when the event was a window-level command the caller handles (quit).
  void handle(const SDL_Event& e);
  // Called once per frame before the engine frame: pushes axes (mouse deltas, sticks).
  void update(bool mouseCaptured);
  bool quitRequested = false;
  bool fullscreenRequested = false;
  bool helpToggled = false;
  bool debugToggled = false;

 private:
  // A button's press and release arriving between the same two frames (a quick tap at a low
  // frame rate) still reach the game as a press: the release waits for the next frame.
  void setButton(const char* name, bool down);
  std::set<std::string> pressedSinceFrame_, releaseAfterFrame_, releaseDue_;
  float mouseDx_ = 0, mouseDy_ = 0, wheel_ = 0;
  void openController(int index);
  void* controller_ = nullptr;
};

}  // namespace sh::desktop
