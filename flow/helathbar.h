#pragma once
// The progress bar: fills by 0.01 every frame; once full it unlocks the next level and opens the
// level-complete dialog, once, with time left running and no interstitial.
#include "platform/engine/Engine.h"

namespace sh {

class helathbar : public Component {
 public:
  static Ref<helathbar> instance;  // the last created bar
  float totalhp = 0.0f;            // fill at start and after reset (0 empty, 1 full)
  float currhp = 0.0f;

  void Awake() override;
  void Start() override;
  void Update() override;

  void Damage();
  void UnlockLevel();
  void reset();

 private:
  bool ads = false;  // the completion steps have run
};

}  // namespace sh
