/*
 * Steps a progress value towards 1 or 0 each frame and places the panel by an eased blend of its
 * two positions. A reversal midway carries on from where the panel is.
 */
#include "hud/PanelSlide.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"

namespace sh {

bool PanelSlide::in() const {
  const Animator* animator = GetComponent<Animator>();
  if (!animator) return false;
  int value = boolParameter ? (animator->GetBool(parameter) ? 1 : 0) : animator->GetInteger(parameter);
  return value == inValue;
}

void PanelSlide::LateUpdate() {
  // With zero or negative seconds a full step of 1 makes the panel jump in one frame.
  float step = seconds > 0.0f ? Time::unscaledDeltaTime() / seconds : 1.0f;
  progress_ = std::clamp(progress_ + (in() ? step : -step), 0.0f, 1.0f);
  // A progress of 0.25 gives 0.0625 * 2.5, about 0.16.
  float t = progress_ * progress_ * (3.0f - 2.0f * progress_);  // eased at both ends
  if (auto* rt = GetComponent<RectTransform>()) rt->anchoredPosition = hiddenPosition + (shownPosition - hiddenPosition) * t;
}

SH_REFLECT(PanelSlide) {
  cls.field("parameter", &PanelSlide::parameter);
  cls.field("inValue", &PanelSlide::inValue);
  cls.field("seconds", &PanelSlide::seconds);
}

}  // namespace sh
