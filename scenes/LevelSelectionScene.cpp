#include "flow/ExitScreen.h"
#include "flow/LevelSelection.h"
#include "flow/playerPreferenceManagerScript.h"
#include "scenes/LevelButtons.h"
#include "scenes/MainMenuScene.h"
#include "scenes/MenuWidgets.h"

namespace sh {

// The level-selection scene is not followed by the gameplay scene, so its loading panel has no
// bar: its button opens "GamePlay" by name.
void BuildLevelSelectionScene() {
  GameObject& prefs = GameObject::Create("Playerpreferences");
  prefs.AddComponent<playerPreferenceManagerScript>();  // writes the first-run defaults
  GameObject& ui = menu::canvas();
  GameObject& levelPanel = menu::panel("levelSelection", ui, true);
  GameObject& loding = menu::panel("loding", ui, false);
  LevelSelection& ls = buildLevelButtons(levelPanel, loding, prefs);
  menu::label("LoadingText", "Ready to hunt", loding, {0, 60}, 36);
  menu::button("NextLevel", "Start", loding, {0, -40}, ls, "NextLevel");

  GameObject& exitDialog = menu::panel("exitGameDialague", ui, true);
  GameObject& exit = GameObject::Create("ExitScreen");
  ExitScreen& screen = exit.AddComponent<ExitScreen>();
  screen.exitGameDialague = &exitDialog;
  menu::exitDialog(exitDialog, screen);
}

}  // namespace sh
