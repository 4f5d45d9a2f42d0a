/*
 * Turns anchors, pivots and reference pixels into rectangles on the screen. A control asks its
 * parent for a rectangle, which asks its own parent in turn, until the climb ends at the whole
 * screen. Nothing is cached, so a new resolution or a moved parent shows in the next call.
 */
#include "platform/engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/render/Screen.h"

namespace sh {

float Canvas::scaleFactor() const {
  // A reference size of zero or less falls back to the default, which keeps the divisions below
  // valid.
  float rw = referenceResolution.x > 0 ? referenceResolution.x : 1280;
  float rh = referenceResolution.y > 0 ? referenceResolution.y : 720;
  if (scaleMode == ScaleMode::Expand) return std::min(Screen::width() / rw, Screen::height() / rh);
  float m = clamp01(matchWidthOrHeight);
  // Blending in log space keeps the scale symmetric between wide and tall screens.
  float logScale = (1 - m) * std::log2(Screen::width() / rw) + m * std::log2(Screen::height() / rh);
  // On a 2560 x 720 screen with the default reference, the logarithms are 1 and 0; a match of 0.5
  // gives 0.5, a scale of about 1.41.
  return std::exp2(logScale);
}

ScreenRect Canvas::screenRect() const {
  return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void RectTransform::Place(const Vec2& anchor, const Vec2& position, const Vec2& size) {
  anchorMin = anchorMax = anchor;
  anchoredPosition = position;
  sizeDelta = size;
}

void RectTransform::Fill() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
  pivot = {0.5f, 0.5f};
}

float RectTransform::scaleFactor() const {
  const Canvas* c = GetComponentInParent<Canvas>();
  return c ? c->scaleFactor() : 1.0f;
}

// Only the direct parent is looked at: if it has no RectTransform, the whole screen is used, even
// when an object further up has one.
ScreenRect RectTransform::parentRect() const {
  const Transform* p = transform().parent();
  if (p) {
    if (const auto* r = p->gameObject().GetComponent<RectTransform>()) return r->screenRect();
  }
  return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Vec2 RectTransform::anchorPoint(const ScreenRect& parent) const {
  Vec2 lo{parent.x + parent.width * anchorMin.x, parent.y + parent.height * anchorMin.y};
  Vec2 hi{parent.x + parent.width * anchorMax.x, parent.y + parent.height * anchorMax.y};
  // With equal anchors lo and hi coincide and the pivot changes nothing; with stretched ones it
  // picks the point between them.
  return lo + (hi - lo) * pivot;
}

ScreenRect RectTransform::screenRect() const {
  ScreenRect parent = parentRect();
  float s = scaleFactor();
  Vec2 span{parent.width * (anchorMax.x - anchorMin.x), parent.height * (anchorMax.y - anchorMin.y)};
  // The span is already in screen pixels, so only sizeDelta is scaled. Anchors 0 to 1 in a parent
  // 2560 wide, with sizeDelta.x -40 at scale 2, give 2480.
  Vec2 size = span + sizeDelta * s;
  Vec2 pivotAt = anchorPoint(parent) + anchoredPosition * s;
  return {pivotAt.x - size.x * pivot.x, pivotAt.y - size.y * pivot.y, size.x, size.y};
}

Vec2 RectTransform::screenPosition() const {
  return anchorPoint(parentRect()) + anchoredPosition * scaleFactor();
}

// The inverse of screenPosition, solved for anchoredPosition. A NaN or infinite point is ignored,
// as it would spread into the rectangles of the children.
void RectTransform::SetScreenPosition(const Vec2& pixels) {
  if (!std::isfinite(pixels.x) || !std::isfinite(pixels.y)) return;
  anchoredPosition = (pixels - anchorPoint(parentRect())) / scaleFactor();
}

SH_REFLECT(Canvas) {
  cls.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  cls.field("sortingOrder", &Canvas::sortingOrder);
  cls.method("scaleFactor", &Canvas::scaleFactor);
}

SH_REFLECT(RectTransform) {}

}  // namespace sh
