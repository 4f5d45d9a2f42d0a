#include "scenes/LevelButtons.h"

#include <string>

#include "flow/LevelSelection.h"
#include "platform/engine/audio/AudioSource.h"
#include "scenes/LevelContent.h"
#include "scenes/MenuWidgets.h"

namespace sh {

int MenuLevelCount() { return kLevelCount; }

LevelSelection& buildLevelButtons(GameObject& panel, GameObject& loding, GameObject& playerPreferences) {
  LevelSelection& ls = panel.AddComponent<LevelSelection>();
  ls.ClickSound = ProceduralSound::Make("click");
  panel.AddComponent<AudioSource>().playOnAwake = false;
  ls.loding = &loding;
  ls.Playerpreferences = &playerPreferences;
  menu::label("LevelTitle", "Choose a hunt", panel, {0, 280}, 40);
  constexpr int kColumns = 5;
  for (int i = 0; i < MenuLevelCount(); ++i) {
    Vec2 at{(i % kColumns - 2) * 250.0f, 140.0f - (i / kColumns) * 120.0f};
    Button& b = menu::button("levels" + std::to_string(i), "Level " + std::to_string(i + 1), panel, at, ls,
                             "ClickEvents", i, menu::ClickSound::Handler);
    ls.levels.push_back(&b);
  }
  return ls;
}

}  // namespace sh
