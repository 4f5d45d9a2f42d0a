#pragma once
// User-interface controls as components on objects under a Canvas: text label, image, slider,
// button and toggle. The front end draws every shown control (uiDrawList) and sends clicks and
// drags to the one under the pointer (uiControlAt); the console presses buttons by name.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/render/Color.h"
#include "platform/engine/ui/Canvas.h"

namespace sh {

// A call bound in the scene: a reflected method of a component, by name, with a fixed argument
// (none, int, float or string), as scene builders wire "ClickEvents(3)".
struct BoundCall {
  Ref<Component> target;
  std::string method;
  Value argument;
};

// Handlers of a control's event: plain functions and bound calls, run in the order added.
template <class... Args>
class ControlEvent {
 public:
  void AddListener(std::function<void(Args...)> handler) { handlers_.push_back(std::move(handler)); }
  // Binds a method by name; false (and one log line) when the target's class has no such method.
  bool AddCall(Component& target, const std::string& method, Value argument = {});
  // Unbinds every call of `method` on `target` (plain handlers stay).
  void RemoveCall(const Component& target, const std::string& method) {
    std::erase_if(calls_, [&](const BoundCall& c) { return c.target.get() == &target && c.method == method; });
  }
  void RemoveAllListeners() {
    handlers_.clear();
    calls_.clear();
  }
  const std::vector<BoundCall>& calls() const { return calls_; }
  int listenerCount() const { return static_cast<int>(handlers_.size() + calls_.size()); }
  // Runs every handler; one that fails is logged and the others still run.
  void Invoke(Args... args);

 private:
  std::vector<std::function<void(Args...)>> handlers_;
  std::vector<BoundCall> calls_;
};

// Base of the controls: shown while its object is active and it is enabled.
class UIControl : public Component {
 public:
  Color color = Color::white();
  // Whether the pointer can hit the control.
  bool raycastTarget = true;
  bool shown() const { return isActiveAndEnabled(); }
  // The control's rectangle on the screen (its RectTransform's; a point at the screen centre without one).
  ScreenRect screenRect() const;
  Vec2 screenPosition() const;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public UIControl {
 public:
  std::string text;
  std::string font;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
};

enum class ImageType { Simple, Filled };

class Image : public UIControl {
 public:
  // Picture by name; empty (or a name the front end does not know) draws the plain colour.
  std::string sprite;
  ImageType type = ImageType::Simple;
  bool preserveAspect = false;
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float f);  // kept in 0..1

 private:
  float fillAmount_ = 1.0f;
};

// Base of the controls the player operates.
class Selectable : public UIControl {
 public:
  bool interactable = true;
  // True when a click or drag would reach the control: shown and interactable.
  bool clickable() const { return shown() && interactable; }
};

class Button : public Selectable {
 public:
  ControlEvent<> onClick;
  // A click: runs the handlers when clickable; returns whether it did.
  bool Click();
};

class Toggle : public Selectable {
 public:
  ControlEvent<bool> onValueChanged;
  bool isOn() const { return isOn_; }
  // Runs the handlers when the value changes.
  void setIsOn(bool on);
  void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
  // A click flips the value when clickable; returns whether it did.
  bool Click();

 private:
  bool isOn_ = true;
};

class Slider : public Selectable {
 public:
  ControlEvent<float> onValueChanged;
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  // A range whose ends are swapped is put in order; the value is brought into the new range.
  void setMinValue(float v);
  void setMaxValue(float v);
  bool wholeNumbers() const { return whole_; }
  void setWholeNumbers(bool w);
  float value() const { return value_; }
  // Kept within [min, max] (rounded with wholeNumbers); runs the handlers when it changes.
  void setValue(float v);
  void SetValueWithoutNotify(float v);
  // 0..1 across the range.
  float normalizedValue() const;
  void setNormalizedValue(float t);
  // A drag by the player: sets the value when clickable; returns whether it did.
  bool Drag(float normalized);

 private:
  float clampValue(float v) const;
  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
};

// Every shown control under a canvas, in drawing order (canvases by sorting order, then scene order).
std::vector<UIControl*> uiDrawList();
// The topmost shown control with raycastTarget under a screen point, or nullptr.
UIControl* uiControlAt(const Vec2& pixels);

// Helpers of ControlEvent.
void logHandlerFailure(const std::string& what);
bool bindCall(std::vector<BoundCall>& calls, Component& target, const std::string& method, Value argument);
void runCalls(const std::vector<BoundCall>& calls);

template <class... Args>
bool ControlEvent<Args...>::AddCall(Component& target, const std::string& method, Value argument) {
  return bindCall(calls_, target, method, std::move(argument));
}

template <class... Args>
void ControlEvent<Args...>::Invoke(Args... args) {
  auto handlers = handlers_;  // a handler may add or remove handlers
  auto calls = calls_;
  for (auto& h : handlers) {
    try {
      h(args...);
    } catch (const std::exception& e) {
      logHandlerFailure(e.what());
    }
  }
  runCalls(calls);
}

}  // namespace sh
