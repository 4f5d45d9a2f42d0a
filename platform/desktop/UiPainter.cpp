#include "platform/desktop/UiPainter.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/ui/Controls.h"

namespace sh::desktop {
namespace {

ImU32 rgba(const Color& c, float brightness = 1.0f, float alphaScale = 1.0f) {
  auto ch = [&](float v) { return static_cast<int>(std::clamp(v * brightness, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return IM_COL32(ch(c.r), ch(c.g), ch(c.b), static_cast<int>(std::clamp(c.a * alphaScale, 0.0f, 1.0f) * 255.0f + 0.5f));
}

// A screen rectangle in ImGui's top-left coordinates.
struct Box {
  ImVec2 min, max;
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
};

Box toImGui(const ScreenRect& r, float pixelsPerPoint) {
  float h = static_cast<float>(Screen::height());
  return {{r.x / pixelsPerPoint, (h - r.y - r.height) / pixelsPerPoint},
          {(r.x + r.width) / pixelsPerPoint, (h - r.y) / pixelsPerPoint}};
}

float uiScale(const UIControl& c) {
  const auto* rt = c.GetComponent<RectTransform>();
  return rt ? rt->scaleFactor() : 1.0f;
}

// The control a click on `hit` operates: the hit control, or the selectable it belongs to
// (labels and icons sit on top of their button).
Selectable* operatedControl(UIControl* hit) {
  if (!hit) return nullptr;
  if (auto* s = dynamic_cast<Selectable*>(hit)) return s;
  for (Transform* t = hit->transform().parent(); t; t = t->parent())
    if (auto* s = t->gameObject().GetComponent<Selectable>(); s && s->shown()) return s;
  return nullptr;
}

// Whether the control is a picture or a label of a button or toggle that cannot be used now (a
// locked level's button): the picture under it and its label fade with it, so what is locked
// reads as locked. Sliders are left alone: the HUD's gauges are sliders no one drags.
bool partOfDisabledControl(const UIControl& c) {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    if (auto* s = t->gameObject().GetComponent<Selectable>())
      return !s->interactable && (dynamic_cast<Button*>(s) || dynamic_cast<Toggle*>(s));
  return false;
}

// How much a disabled control's parts keep of their alpha.
constexpr float kDisabledAlpha = 0.4f;

void drawText(ImDrawList& list, ImFont* font, const Text& t, const Box& b, float pixelsPerPoint) {
  if (t.text.empty() || !font) return;
  float size = static_cast<float>(std::max(t.fontSize, 1)) * uiScale(t) / pixelsPerPoint;
  if (!std::isfinite(size) || size < 2.0f) return;  // too small to read at this window size
  size = std::min(size, 400.0f);
  float wrap = b.width() > size ? b.width() : 0.0f;
  ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, t.text.c_str());
  int a = static_cast<int>(t.alignment);
  float x = b.min.x, y = b.min.y;
  if (a % 3 == 1) x += (b.width() - extent.x) * 0.5f;
  if (a % 3 == 2) x += b.width() - extent.x;
  if (a / 3 == 1) y += (b.height() - extent.y) * 0.5f;
  if (a / 3 == 2) y += b.height() - extent.y;
  float alpha = partOfDisabledControl(t) ? kDisabledAlpha : 1.0f;
  list.AddText(font, size, ImVec2(std::floor(x), std::floor(y)), rgba(t.color, 1.0f, alpha), t.text.c_str(), nullptr, wrap);
}

// The pictures the game names, drawn from shapes: the waypoint's ring with its pointer, and the
// kill tally's badge (a sight's cross over a disc, one colour per picture).
bool drawPicture(ImDrawList& list, const Image& img, const Box& b) {
  ImVec2 c{(b.min.x + b.max.x) * 0.5f, (b.min.y + b.max.y) * 0.5f};
  float r = std::min(b.width(), b.height()) * 0.5f;
  if (r < 1.0f) return true;
  if (img.sprite == "waypoint") {
    list.AddCircle(c, r * 0.6f, IM_COL32(0, 0, 0, 170), 24, r * 0.32f);
    list.AddCircle(c, r * 0.6f, rgba(img.color), 24, r * 0.18f);
    ImVec2 tip[3] = {{c.x - r * 0.35f, c.y + r * 0.65f}, {c.x + r * 0.35f, c.y + r * 0.65f}, {c.x, c.y + r}};
    list.AddTriangleFilled(tip[0], tip[1], tip[2], rgba(img.color));
    return true;
  }
  if (img.sprite.rfind("kill tally", 0) == 0) {
    static const Color tints[] = {{0.55f, 0.4f, 0.25f, 1}, {0.85f, 0.85f, 0.8f, 1}, {0.35f, 0.3f, 0.3f, 1}, {0.85f, 0.6f, 0.2f, 1}};
    int n = img.sprite.size() > 11 ? std::clamp(img.sprite.back() - '1', 0, 3) : 0;
    list.AddCircleFilled(c, r, IM_COL32(25, 20, 15, 200), 32);
    list.AddCircleFilled(c, r * 0.72f, rgba(tints[n]), 32);
    list.AddCircle(c, r * 0.45f, IM_COL32(20, 20, 20, 230), 24, std::max(1.0f, r * 0.1f));
    float t = std::max(1.0f, r * 0.1f);
    list.AddLine({c.x - r * 0.85f, c.y}, {c.x + r * 0.85f, c.y}, IM_COL32(20, 20, 20, 230), t);
    list.AddLine({c.x, c.y - r * 0.85f}, {c.x, c.y + r * 0.85f}, IM_COL32(20, 20, 20, 230), t);
    list.AddCircle(c, r, IM_COL32(230, 180, 60, 255), 32, std::max(1.0f, r * 0.08f));
    return true;
  }
  return false;
}

void drawImage(ImDrawList& list, const Image& img, const Box& b) {
  if (!img.sprite.empty() && drawPicture(list, img, b)) return;
  Box fill = b;
  if (img.type == ImageType::Filled) fill.max.x = b.min.x + b.width() * img.fillAmount();
  if (fill.width() <= 0 || fill.height() <= 0) return;
  list.AddRectFilled(fill.min, fill.max, rgba(img.color, 1.0f, partOfDisabledControl(img) ? kDisabledAlpha : 1.0f));
}

// A button's colour tints this face, so that the labels (white unless set) read on it.
constexpr Color kButtonFace{0.58f, 0.4f, 0.2f, 1.0f};

void drawButton(ImDrawList& list, const Button& btn, const Box& b, bool hovered) {
  float bright = !btn.interactable ? 0.55f : hovered ? 1.25f : 1.0f;
  float round = 0.0f;  // square, like the images the scenes put under their buttons
  Color face{btn.color.r * kButtonFace.r, btn.color.g * kButtonFace.g, btn.color.b * kButtonFace.b, btn.color.a};
  list.AddRectFilled(b.min, b.max, rgba(face, bright, btn.interactable ? 1.0f : 0.7f), round);
  list.AddRect(b.min, b.max, IM_COL32(0, 0, 0, btn.interactable ? 120 : 60), round, 0, 1.5f);
}

void drawToggle(ImDrawList& list, const Toggle& tg, const Box& b, bool hovered) {
  float side = std::min(b.height(), b.width());
  ImVec2 lo = b.min, hi{b.min.x + side, b.min.y + side};
  float bright = !tg.interactable ? 0.55f : hovered ? 1.15f : 1.0f;
  list.AddRectFilled(lo, hi, rgba(tg.color, bright), side * 0.15f);
  list.AddRect(lo, hi, IM_COL32(0, 0, 0, 160), side * 0.15f, 0, 1.5f);
  if (tg.isOn()) {
    ImVec2 p[3] = {{lo.x + side * 0.2f, lo.y + side * 0.55f}, {lo.x + side * 0.42f, lo.y + side * 0.78f},
                   {lo.x + side * 0.82f, lo.y + side * 0.25f}};
    list.AddPolyline(p, 3, IM_COL32(30, 120, 30, 255), 0, std::max(1.0f, side * 0.12f));
  }
}

// A slider the pointer cannot reach is a gauge: a framed bar filled up to its value.
void drawGauge(ImDrawList& list, const Slider& s, const Box& b) {
  float x = b.min.x + b.width() * s.normalizedValue();
  list.AddRectFilled(b.min, b.max, IM_COL32(20, 20, 20, 190), 3.0f);
  if (x > b.min.x + 1.0f) list.AddRectFilled({b.min.x + 1, b.min.y + 1}, {x - 1, b.max.y - 1}, rgba(s.color), 2.0f);
  list.AddRect(b.min, b.max, IM_COL32(0, 0, 0, 220), 3.0f, 0, 1.5f);
}

void drawSlider(ImDrawList& list, const Slider& s, const Box& b, bool hovered) {
  if (!s.raycastTarget) {
    drawGauge(list, s, b);
    return;
  }
  float cy = (b.min.y + b.max.y) * 0.5f;
  float track = std::max(2.0f, b.height() * 0.3f);
  float x = b.min.x + b.width() * s.normalizedValue();
  float bright = !s.interactable ? 0.55f : hovered ? 1.15f : 1.0f;
  list.AddRectFilled({b.min.x, cy - track * 0.5f}, {b.max.x, cy + track * 0.5f}, IM_COL32(40, 40, 40, 200), track * 0.5f);
  list.AddRectFilled({b.min.x, cy - track * 0.5f}, {x, cy + track * 0.5f}, rgba(s.color, bright * 0.85f), track * 0.5f);
  list.AddCircleFilled({x, cy}, std::max(3.0f, b.height() * 0.45f), rgba(Color::white(), bright));
}

}  // namespace

bool dialogButtonClickable() {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  ScreenRect middle{w * 0.25f, h * 0.25f, w * 0.5f, h * 0.5f};
  for (UIControl* c : uiDrawList()) {
    auto* b = dynamic_cast<Button*>(c);
    if (!b || !b->clickable()) continue;
    ScreenRect r = b->screenRect();
    bool overlaps = r.x < middle.x + middle.width && r.x + r.width > middle.x && r.y < middle.y + middle.height &&
                    r.y + r.height > middle.y;
    if (overlaps) return true;
  }
  return false;
}

void UiPainter::draw(ImDrawList& list, float pixelsPerPoint) {
  if (!(pixelsPerPoint > 0)) pixelsPerPoint = 1.0f;
  Selectable* hovered = operatedControl(uiControlAt(hover_));
  for (UIControl* c : uiDrawList()) {
    Box b = toImGui(c->screenRect(), pixelsPerPoint);
    if (!std::isfinite(b.min.x + b.min.y + b.max.x + b.max.y)) continue;
    bool hot = hovered && c == hovered && hovered->clickable();
    if (auto* t = dynamic_cast<Text*>(c)) drawText(list, font_, *t, b, pixelsPerPoint);
    else if (auto* img = dynamic_cast<Image*>(c)) drawImage(list, *img, b);
    else if (auto* btn = dynamic_cast<Button*>(c)) drawButton(list, *btn, b, hot);
    else if (auto* tg = dynamic_cast<Toggle*>(c)) drawToggle(list, *tg, b, hot);
    else if (auto* sl = dynamic_cast<Slider*>(c)) drawSlider(list, *sl, b, hot);
  }
}

bool UiPainter::pointerDown(const Vec2& pixels) {
  hover_ = pixels;
  Selectable* s = operatedControl(uiControlAt(pixels));
  if (!s) return false;
  if (auto* b = dynamic_cast<Button*>(s)) return b->Click();
  if (auto* t = dynamic_cast<Toggle*>(s)) return t->Click();
  if (auto* sl = dynamic_cast<Slider*>(s); sl && sl->clickable()) {
    dragging_ = sl;
    dragTo(pixels);
    return true;
  }
  return false;
}

void UiPainter::pointerMove(const Vec2& pixels) {
  hover_ = pixels;
  if (dragging_) dragTo(pixels);
}

void UiPainter::pointerUp() { dragging_ = nullptr; }

void UiPainter::dragTo(const Vec2& pixels) {
  Slider* s = dragging_.get();
  ScreenRect r = s->screenRect();
  s->Drag(r.width > 0 ? clamp01((pixels.x - r.x) / r.width) : 0.0f);
}

}  // namespace sh::desktop
