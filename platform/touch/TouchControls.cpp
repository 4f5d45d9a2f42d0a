/*
 * Merges named on-screen controls into the device input. Touches write to axes and buttons, Update
 * latches the buttons, and the static getters combine the device with the current instance while
 * its panel is visible. Axes are read live; button reads see only the latched copies.
 */
#include "platform/touch/TouchControls.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Input.h"
#include "platform/engine/Reflection.h"

namespace sh {

Ref<TouchControls> TouchControls::instance;

void TouchControls::Awake() { instance = this; }

void TouchControls::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// Latches the buttons once per frame so that "pressed this frame" holds for the whole frame.
void TouchControls::Update() {
  // The old latch must be saved before it is overwritten, or GetButtonDown would see no change
  // between frames.
  previousButtons_ = frameButtons_;
  frameButtons_ = buttons;
}

void TouchControls::SetVirtualAxis(const std::string& name, float value) {
  // Comes before the clamp, which would let NaN through and leave it in the axis.
  if (!std::isfinite(value)) value = 0.0f;
  if (name != "Mouse Scroll Wheel") value = std::clamp(value, -1.0f, 1.0f);
  axes[name] = value;
}

void TouchControls::SetVirtualButton(const std::string& name, bool held) { buttons[name] = held; }

void TouchControls::ReleaseAll() {
  // Axes fall back to the device value at once, but a latched button reads as held until the next
  // Update.
  axes.clear();
  buttons.clear();
}

bool TouchControls::panelVisible() const {
  if (!isActiveAndEnabled()) return false;
  return !panel || panel->activeInHierarchy();
}

float TouchControls::GetAxis(const std::string& name) {
  float v = Input::GetAxis(name);
  if (TouchControls* t = instance.get(); t && t->panelVisible())
    if (auto it = t->axes.find(name); it != t->axes.end()) v += it->second;
  return v;
}

bool TouchControls::GetButton(const std::string& name) {
  if (Input::GetButton(name)) return true;
  TouchControls* t = instance.get();
  if (!t || !t->panelVisible()) return false;
  auto it = t->frameButtons_.find(name);
  return it != t->frameButtons_.end() && it->second;
}

bool TouchControls::GetButtonDown(const std::string& name) {
  if (Input::GetButtonDown(name)) return true;
  TouchControls* t = instance.get();
  if (!t || !t->panelVisible()) return false;
  auto now = t->frameButtons_.find(name);
  auto before = t->previousButtons_.find(name);
  bool held = now != t->frameButtons_.end() && now->second;
  bool was = before != t->previousButtons_.end() && before->second;
  // A touch counts as a press only if the device is not already holding the same button.
  return held && !was && !Input::GetButton(name);
}

// No virtual control is touched or latched most of the time: then the device input is all.
float TouchControls::GetAxis(const InputControl& control) {
  TouchControls* t = instance.get();
  if (!t || t->axes.empty()) return Input::GetAxis(control);
  return GetAxis(control.name());
}

bool TouchControls::GetButton(const InputControl& control) {
  if (Input::GetButton(control)) return true;
  TouchControls* t = instance.get();
  // A released button stays in the map as false, so the shortcut applies only before the first
  // touch or after ReleaseAll.
  if (!t || t->frameButtons_.empty()) return false;
  return GetButton(control.name());
}

bool TouchControls::GetButtonDown(const InputControl& control) {
  if (Input::GetButtonDown(control)) return true;
  TouchControls* t = instance.get();
  if (!t || t->frameButtons_.empty()) return false;
  return GetButtonDown(control.name());
}

SH_REFLECT(TouchControls) {
  cls.order(-200);
  cls.method("ReleaseAll", &TouchControls::ReleaseAll);
}

}  // namespace sh
