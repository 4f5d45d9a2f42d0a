#pragma once
// User-interface layout: a Canvas covers the screen and scales its children from a 1280 x 720
// reference; RectTransform places a control relative to its parent's rectangle in reference
// pixels. Screen coordinates are pixels from the bottom-left corner.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/render/Screen.h"

namespace sh {

class Canvas : public Component {
 public:
  enum class ScaleMode {
    MatchWidthOrHeight,  // blend the width's and the height's scale by matchWidthOrHeight
    Expand,              // the smaller of the two: the whole reference area fits on the screen
  };
  Vec2 referenceResolution{1280, 720};
  ScaleMode scaleMode = ScaleMode::MatchWidthOrHeight;
  // 0 scales with the screen's width, 1 with its height, in between a blend of both.
  float matchWidthOrHeight = 0.5f;
  // Canvases draw in ascending order.
  int sortingOrder = 0;

  // Screen pixels per reference pixel.
  float scaleFactor() const;
  // The whole screen.
  ScreenRect screenRect() const;
};

class RectTransform : public Component {
 public:
  // Corners of the parent's rectangle the control hangs from, 0..1 (equal: a fixed-size control).
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  // Offset of the pivot from the anchors, and the size beyond the anchors' span, in reference pixels.
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  // Point of the control that anchoredPosition places, 0..1 of its size.
  Vec2 pivot{0.5f, 0.5f};

  // Sets the anchors to a point and the size, in reference pixels.
  void Place(const Vec2& anchor, const Vec2& position, const Vec2& size);
  // Stretches over the parent's rectangle.
  void Fill();
  // The control's rectangle on the screen.
  ScreenRect screenRect() const;
  // Where the pivot is on the screen.
  Vec2 screenPosition() const;
  // Moves the control so that its pivot lands on a screen point.
  void SetScreenPosition(const Vec2& pixels);
  // Screen pixels per reference pixel (from the canvas above; 1 without one).
  float scaleFactor() const;

 private:
  ScreenRect parentRect() const;
  Vec2 anchorPoint(const ScreenRect& parent) const;
};

}  // namespace sh
