#pragma once
// What the settings screen shows of the settings while it is open: the music volume in per cent,
// whether the sound is on (the listener volume, which outlasts the scene's switch), and which
// quality level is in use. Closes with the screen it was opened from.
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Controls.h"

namespace sh {

class SettingsView : public Component {
 public:
  Ref<Slider> musicSlider;
  Ref<Text> musicValue;
  Ref<Text> soundCaption;
  std::vector<Ref<Button>> qualityButtons;  // one per quality level, in the engine's order

  void OnEnable() override { Update(); }
  void Update() override;
  void OnDisable() override;
};

}  // namespace sh
