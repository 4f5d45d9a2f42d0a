#include "hud/TimedPanel.h"

#include "platform/engine/Reflection.h"

namespace sh {

void TimedPanel::OnEnable() {
  CancelInvoke("Hide");  // shown again: the full time from now
  Invoke("Hide", seconds);
}

void TimedPanel::Hide() { gameObject().SetActive(false); }

SH_REFLECT(TimedPanel) {
  cls.field("seconds", &TimedPanel::seconds);
  cls.method("Hide", &TimedPanel::Hide);
}

}  // namespace sh
