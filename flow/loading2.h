#pragma once
// The loading bar: fills by 0.01 x time scale per frame, and when full asks for an interstitial
// and opens the next scene in the build order.
#include "platform/engine/Engine.h"

namespace sh {

class Slider;

class loading2 : public Component {
 public:
  static constexpr float kStep = 0.01f;
  static constexpr float kFull = 0.99f;
  static constexpr int kAdvertiser = 4;

  Ref<Slider> loading;  // its value is the bar's fill

  void Start() override;
  void Update() override;

 private:
  bool leaving_ = false;  // the request and the load are made once
};

}  // namespace sh
