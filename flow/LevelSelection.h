#pragma once
// The level-selection panel: one button per level, clickable up to "UnlockLevel"; a click stores
// the level under "Level" and opens the loading panel.
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioClip.h"

namespace sh {

class Button;

class LevelSelection : public Component {
 public:
  AudioClipRef ClickSound;          // played for level buttons 0-10
  std::vector<Ref<Button>> levels;  // entry i: the button of level i, ClickEvents number i
  Ref<GameObject> loding;           // the loading panel
  Ref<GameObject> Playerpreferences;  // no behaviour

  void Start() override;
  void Update() override;
  void UnlockLevels();
  void ClickEvents(int name);
  // Delayed call: shows the loading panel.
  void loading();
  // For a control of a loading panel that is not followed by the gameplay scene.
  void NextLevel();
  void SetUnlockLevel();

 private:
  int unlockLevels = 0;  // "UnlockLevel" as last read
};

}  // namespace sh
