/*
 * Implements how the controls change state and which calls those changes trigger. A click or drag
 * is refused unless the control is clickable; for Toggle and Slider it then goes through the same
 * setter as code does, which stores the new value and runs the handlers only when it differs.
 * Calls bound by name are checked by bindCall when added and looked up again by runCalls on each
 * run. uiDrawList gives the drawing order, and uiControlAt reads it backwards to find the control
 * on top.
 */
#include "platform/engine/ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/render/Screen.h"

namespace sh {

void logHandlerFailure(const std::string& what) { Log::Write("error in a control handler: " + what); }

bool bindCall(std::vector<BoundCall>& calls, Component& target, const std::string& method, Value argument) {
  const ClassInfo* info = target.classInfo();
  ValueType arg = typeOf(argument);
  const MethodInfo* m = info ? info->findMethod(method, arg) : nullptr;
  // The argument type must match exactly, with no conversion: an int argument does not bind to a
  // method that takes a float.
  if (!m || m->arg != arg) {
    Log::Write("control on " + target.gameObject().name() + ": no method " + method + "(" +
               (arg == ValueType::None ? "" : typeName(arg)) + ") on " + (info ? info->name : "an unregistered class"));
    return false;
  }
  calls.push_back({Ref<Component>(&target), method, std::move(argument)});
  return true;
}

// Looks each method up by name at run time, so a binding holds no pointer into the class tables. A
// failing call is logged and the loop goes on to the next one.
void runCalls(const std::vector<BoundCall>& calls) {
  for (const BoundCall& c : calls) {
    Component* target = c.target.get();
    if (!target) continue;  // destroyed since it was bound
    const ClassInfo* info = target->classInfo();
    const MethodInfo* m = info ? info->findMethod(c.method, typeOf(c.argument)) : nullptr;
    if (!m) continue;
    try {
      m->call(*target, c.argument);
    } catch (const std::exception& e) {
      logHandlerFailure(info->name + "." + c.method + " on " + target->gameObject().name() + ": " + e.what());
    }
  }
}

ScreenRect UIControl::screenRect() const {
  if (const auto* r = GetComponent<RectTransform>()) return r->screenRect();
  return {Screen::width() * 0.5f, Screen::height() * 0.5f, 0, 0};
}

Vec2 UIControl::screenPosition() const {
  if (const auto* r = GetComponent<RectTransform>()) return r->screenPosition();
  return {Screen::width() * 0.5f, Screen::height() * 0.5f};
}

// NaN or an infinity leaves the previous fill in place, while 1.7 becomes 1.
void Image::setFillAmount(float f) { fillAmount_ = std::isfinite(f) ? clamp01(f) : fillAmount_; }

bool Button::Click() {
  if (!clickable()) return false;
  onClick.Invoke();
  return true;
}

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  // Stored before the handlers run, so a handler that reads isOn() sees the new value, and one
  // that sets the same value again returns early instead of recursing.
  isOn_ = on;
  onValueChanged.Invoke(on);
}

bool Toggle::Click() {
  if (!clickable()) return false;
  setIsOn(!isOn_);
  return true;
}

float Slider::clampValue(float v) const {
  // NaN falls to the minimum and an infinity to the end it points at, so value_ is not set to a
  // non-finite number.
  if (!std::isfinite(v)) v = std::isnan(v) ? min_ : (v > 0 ? max_ : min_);
  if (whole_) {
    // Round first, then keep to the whole numbers inside the range (when it holds one).
    float lo = std::ceil(min_), hi = std::floor(max_);
    v = std::round(v);
    // With a range of 0.5 to 3.5, lo is 1 and hi is 3, so 3.5 rounds to 4 and is held at 3. A
    // range of 0.2 to 0.8 holds no whole number (lo 1, hi 0), and std::clamp requires lo <= hi, so
    // the plain range is used and the result may be fractional.
    return lo <= hi ? std::clamp(v, lo, hi) : std::clamp(v, min_, max_);
  }
  return std::clamp(v, min_, max_);
}

void Slider::setMinValue(float v) {
  if (!std::isfinite(v)) return;
  min_ = v;
  // Setting a minimum of 5 on a range of 0 to 1 gives 1 to 5. A value of 0 then moves to 1, and
  // setValue tells the handlers.
  if (max_ < min_) std::swap(min_, max_);
  setValue(value_);
}

void Slider::setMaxValue(float v) {
  if (!std::isfinite(v)) return;
  max_ = v;
  if (max_ < min_) std::swap(min_, max_);
  setValue(value_);
}

void Slider::setWholeNumbers(bool w) {
  whole_ = w;
  setValue(value_);
}

void Slider::setValue(float v) {
  float next = clampValue(v);
  if (next == value_) return;
  value_ = next;
  onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) { value_ = clampValue(v); }

// An empty range reads as 0, which avoids dividing by zero.
float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

void Slider::setNormalizedValue(float t) { setValue(min_ + (max_ - min_) * clamp01(std::isfinite(t) ? t : 0.0f)); }

bool Slider::Drag(float normalized) {
  if (!clickable()) return false;
  setNormalizedValue(normalized);
  return true;
}

std::vector<UIControl*> uiDrawList() {
  std::vector<UIControl*> out;
  for (UIControl* c : FindObjectsOfType<UIControl>())
    if (c->shown() && c->GetComponentInParent<Canvas>()) out.push_back(c);
  // The filter above guarantees each entry a Canvas, so the comparison needs no null check. The
  // stable sort keeps controls with equal sorting order in the order they were found.
  std::stable_sort(out.begin(), out.end(), [](UIControl* a, UIControl* b) {
    return a->GetComponentInParent<Canvas>()->sortingOrder < b->GetComponentInParent<Canvas>()->sortingOrder;
  });
  return out;
}

UIControl* uiControlAt(const Vec2& pixels) {
  auto list = uiDrawList();
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if ((*it)->raycastTarget && (*it)->screenRect().contains(pixels)) return *it;
  return nullptr;
}

SH_REFLECT(UIControl) {
  cls.field("raycastTarget", &UIControl::raycastTarget);
  cls.method("shown", &UIControl::shown);
}

SH_REFLECT(Text) {
  cls.base<UIControl>();
  cls.field("text", &Text::text);
  cls.field("font", &Text::font);
  cls.field("fontSize", &Text::fontSize);
}

SH_REFLECT(Image) {
  cls.base<UIControl>();
  cls.field("sprite", &Image::sprite);
  cls.field("preserveAspect", &Image::preserveAspect);
  cls.property("fillAmount", &Image::fillAmount, &Image::setFillAmount);
}

SH_REFLECT(Selectable) {
  cls.base<UIControl>();
  cls.field("interactable", &Selectable::interactable);
  cls.method("clickable", &Selectable::clickable);
}

SH_REFLECT(Button) {
  cls.base<Selectable>();
  cls.method("Click", &Button::Click);
}

SH_REFLECT(Toggle) {
  cls.base<Selectable>();
  cls.property("isOn", &Toggle::isOn, &Toggle::setIsOn);
  cls.method("Click", &Toggle::Click);
}

SH_REFLECT(Slider) {
  cls.base<Selectable>();
  cls.property("minValue", &Slider::minValue, &Slider::setMinValue);
  cls.property("maxValue", &Slider::maxValue, &Slider::setMaxValue);
  cls.property("wholeNumbers", &Slider::wholeNumbers, &Slider::setWholeNumbers);
  cls.property("value", &Slider::value, &Slider::setValue);
  cls.property("normalizedValue", &Slider::normalizedValue, &Slider::setNormalizedValue);
}

}  // namespace sh
