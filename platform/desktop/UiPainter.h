#pragma once
// The game's user interface on screen: every shown control (text, image, slider, button, toggle)
// drawn with ImGui in its place, and the pointer (mouse or touch) sent to the control under it.
// Engine screen points are pixels from the bottom-left corner; ImGui's run from the top-left.
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

struct ImFont;
struct ImDrawList;

namespace sh {
class Slider;
class UIControl;
}  // namespace sh

namespace sh::desktop {

// Whether a button the player can click sits in the middle of the screen (a dialog's button,
// as opposed to a corner button of the HUD), which releases the mouse from the view.
bool dialogButtonClickable();

class UiPainter {
 public:
  // The face for the game's text.
  void setFont(ImFont* font) { font_ = font; }
  // Draws the controls into the list (between ImGui's new frame and render); `pixelsPerPoint`
  // converts engine pixels into ImGui's coordinates.
  void draw(ImDrawList& list, float pixelsPerPoint);
  // Pointer pressed at a screen point: a click on the button or toggle under it, or the start of
  // a slider drag. Returns whether a control took it.
  bool pointerDown(const Vec2& pixels);
  void pointerMove(const Vec2& pixels);
  void pointerUp();

 private:
  void dragTo(const Vec2& pixels);
  ImFont* font_ = nullptr;
  Ref<Slider> dragging_;
  Vec2 hover_{-1, -1};
};

}  // namespace sh::desktop
