/*
 * Fills a given panel with the level-selection component, its click sound, a title and a grid of
 * buttons, one per level, each tied to the component and its own zero-based index.
 */
#include "scenes/LevelButtons.h"

#include <string>

#include "flow/LevelSelection.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/Canvas.h"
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
  // Five a row, a little narrower than the menus' buttons, with a margin to the screen's sides.
  constexpr int kColumns = 5;
  constexpr float kPitch = 224.0f;
  const Vec2 size{200, 64};
  for (int i = 0; i < MenuLevelCount(); ++i) {
    // Remainder and integer division give column and row: index 7 is column 2, row 1, so it lands
    // at x 0, y 20, while index 0 lands at x -448, y 140.
    Vec2 at{static_cast<float>(i % kColumns - kColumns / 2) * kPitch, 140.0f - static_cast<float>(i / kColumns) * 120.0f};
    Button& b = menu::button("levels" + std::to_string(i), "Level " + std::to_string(i + 1), panel, at, ls,
                             "ClickEvents", i, menu::ClickSound::Handler);
    b.GetComponent<RectTransform>()->Place({0.5f, 0.5f}, at, size);
    ls.levels.push_back(&b);
  }
  return ls;
}

}  // namespace sh
