#pragma once
// What a panel's animator plays: the panel slides between its place on screen and a place off
// it, in by the animator's parameter holding `inValue` (a bool reads 1 or 0) and out otherwise,
// over `seconds` of real time, so it also moves while the game is paused.
#include <string>

#include "platform/engine/animation/Animator.h"
#include "platform/engine/ui/Canvas.h"

namespace sh {

class PanelSlide : public Component {
 public:
  std::string parameter;
  bool boolParameter = false;  // the parameter is a bool (true reads 1), else an int
  int inValue = 1;
  Vec2 shownPosition{0, 0};  // anchored positions, reference pixels
  Vec2 hiddenPosition{0, -1000};
  float seconds = 0.3f;

  void LateUpdate() override;
  bool in() const;
  // Fully in place (0 out, 1 in).
  float progress() const { return progress_; }

 private:
  float progress_ = 0.0f;
};

}  // namespace sh
