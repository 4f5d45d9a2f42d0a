/*
 * Builds the main menu scene's objects in code: the managers and music first, then a canvas with
 * its panels, then what each panel holds. The panels are made hidden and before their contents,
 * because a button on one often has to name another. Clicks travel two ways: by method name into
 * UIManager or VehicleSelection, and through alsoShow listeners that switch a panel directly. The
 * components keep pointers to the objects they work on, filled in here as those objects are made.
 */
#include <string>

#include "flow/LevelSelection.h"
#include "flow/PlayCounter.h"
#include "flow/UIManager.h"
#include "flow/VehicleSelection.h"
#include "flow/loading2.h"
#include "flow/playerPreferenceManagerScript.h"
#include "platform/engine/audio/AudioSource.h"
#include "scenes/LevelButtons.h"
#include "scenes/MissionBoard.h"
#include "scenes/MainMenuScene.h"
#include "scenes/MenuWidgets.h"
#include "scenes/SettingsScreen.h"

namespace sh {
namespace {

using menu::alsoShow;
using menu::button;
using menu::label;
using menu::panel;

void buildMainPanel(GameObject& mainMenu, UIManager& ui, GameObject& vehiclePanel, GameObject& settings,
                    GameObject& exitDialog) {
  label("GameTitle", "Savanna Hunt", mainMenu, {0, 260}, 56);
  // The empty argument is there to reach the sound parameter. Handler leaves out the scene's
  // click, so a press that makes UIManager play its own is not heard twice; the Vehicles button
  // below takes the scene's click instead.
  button("PlayBtn", "Play", mainMenu, {0, 120}, ui, "LevelSelection", {}, menu::ClickSound::Handler);
  // UIManager is given no pointer to the vehicle panel, so the button has to show it itself.
  alsoShow(button("VehicleBtn", "Vehicles", mainMenu, {0, 40}, ui, "VehicleSelection"), vehiclePanel);
  button("RewardedVideo", "Free Reward", mainMenu, {0, -40}, ui, "RewardedVideo", {}, menu::ClickSound::Handler);
  button("MoreBtn", "More Games", mainMenu, {-260, -200}, ui, "MoreBtn", {}, menu::ClickSound::Handler);
  button("RateUs", "Rate Us", mainMenu, {260, -200}, ui, "RateUs", {}, menu::ClickSound::Handler);
  menu::openButton("SettingsBtn", "Settings", mainMenu, {0, -120}, &settings, &mainMenu);
  alsoShow(button("ExitGame", "Exit", mainMenu, {0, -200}, ui, "ExitGame", {}, menu::ClickSound::Handler), exitDialog);
}

void buildVehiclePanel(GameObject& vehiclePanel, VehicleSelection& vs, UIManager& ui) {
  const char* names[VehicleSelection::kVehicles] = {"Safari Jeep", "Desert Buggy", "Armoured Truck"};
  label("VehicleTitle", "Choose your vehicle", vehiclePanel, {0, 280}, 40);
  // The names, the prices and vs.vehicles share one index. A larger kVehicles needs a new name as
  // well, or the array's last entries are null and cannot become a label's text.
  for (int i = 0; i < VehicleSelection::kVehicles; ++i) {
    // The names lie on the same spot, so they start hidden and have to be shown one at a time.
    Text& shown = label("vehicles" + std::to_string(i), names[i], vehiclePanel, {0, 120}, 36);
    shown.gameObject().SetActive(false);
    vs.vehicles.push_back(&shown.gameObject());
  }
  vs.prices = {0, 2000, 5000};
  // The panel's own buttons share ButtonClick and are told apart by the string they send, so these
  // words must match what that method expects.
  vs.left = &button("left", "<", vehiclePanel, {-420, 120}, vs, "ButtonClick", std::string("left")).gameObject();
  vs.right = &button("right", ">", vehiclePanel, {420, 120}, vs, "ButtonClick", std::string("right")).gameObject();

  vs.vlockImages = &label("vlockImages", "LOCKED", vehiclePanel, {0, 60}, 32).gameObject();
  vs.vlockImages->SetActive(false);
  GameObject& unlockBtns = panel("unlockBtns", vehiclePanel, false);
  // A panel comes with a dim backdrop; zero alpha leaves this one as an unseen group that can be
  // switched as a whole.
  unlockBtns.GetComponent<Image>()->color = {0, 0, 0, 0};
  vs.unlockBtns = &unlockBtns;
  vs.unLockBtn = &button("unLockBtn", "Unlock", unlockBtns, {0, -60}, vs, "ButtonClick", std::string("unlock")).gameObject();

  // The 3 and the 7 are caption text and are not passed to vs from here.
  vs.UnlockLable = {&label("UnlockLable0", "Open 3 levels to unlock", vehiclePanel, {0, 10}).gameObject(),
                    &label("UnlockLable1", "Open 7 levels to unlock", vehiclePanel, {0, 10}).gameObject()};
  for (auto& l : vs.UnlockLable) l->SetActive(false);

  Button& nextBtn = button("NextBtn", "Next", vehiclePanel, {260, -200}, ui, "LevelSelection", {}, menu::ClickSound::Handler);
  alsoShow(nextBtn, vehiclePanel, false);
  vs.NextBtn = &nextBtn.gameObject();
  alsoShow(button("VehicleBack", "Back", vehiclePanel, {-260, -200}, ui, "VehicleBack"), vehiclePanel, false);

  // The two dialogs are made after the rest of the panel, so they are drawn over it.
  GameObject& confirm = panel("unlockDialogue", vehiclePanel, false);
  label("UnlockQuestion", "Unlock this vehicle?", confirm, {0, 60});
  button("yes", "Yes", confirm, {-140, -40}, vs, "ButtonClick", std::string("yes"));
  button("no", "No", confirm, {140, -40}, vs, "ButtonClick", std::string("no"));
  vs.unlockDialogue = &confirm;

  GameObject& notYet = panel("NoUnlockLevelDialogue", vehiclePanel, false);
  label("NotEnoughLevels", "Open more levels first", notYet, {0, 60});
  // Sends the same "no" as the unlock question's No button, so ButtonClick cannot tell the two
  // apart.
  button("ok", "OK", notYet, {0, -40}, vs, "ButtonClick", std::string("no"));
  vs.NoUnlockLevelDialogue = &notYet;
}

void buildLoadingPanel(GameObject& loding) {
  label("LoadingText", "Loading...", loding, {0, 40}, 36);
  GameObject& bar = GameObject::Create("loading", &loding.transform());
  bar.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0, -40}, {800, 32});
  Slider& slider = bar.AddComponent<Slider>();
  // The bar displays progress, so the player must not be able to drag it.
  slider.interactable = false;
  loding.AddComponent<loading2>().loading = &slider;
}

}  // namespace

void BuildMainMenuScene() {
  GameObject& manager = GameObject::Create("UIManager");
  UIManager& ui = manager.AddComponent<UIManager>();
  ui.ClickSound = ProceduralSound::Make("click");
  manager.AddComponent<AudioSource>().playOnAwake = false;
  GameObject& prefs = GameObject::Create("Playerpreferences");
  prefs.AddComponent<playerPreferenceManagerScript>();  // writes the first-run defaults
  prefs.AddComponent<PlayCounter>();
  ui.Playerpreferences = &prefs;
  GameObject& music = buildMusic("MenuMusic", "menuTheme");

  // The canvas comes before any button: it registers the scene's click sound, and a button made
  // earlier would stay silent.
  GameObject& root = menu::canvas();
  GameObject& mainMenu = panel("mainMenu", root, false);
  GameObject& levelPanel = panel("levelSelection", root, false);
  GameObject& vehiclePanel = panel("vehicleSelection", root, false);
  // Needs the preferences, the music and the main menu panel, so it comes after all three. Its
  // Back button returns to the main menu.
  SettingsScreen settings = buildSettingsScreen(root, prefs, {&music}, &mainMenu);
  GameObject& exitDialog = panel("exitGameDialague", root, false);
  GameObject& loding = panel("loding", root, false);
  ui.mainMenu = &mainMenu;
  ui.levelSelection = &levelPanel;
  ui.exitGameDialague = &exitDialog;

  buildMainPanel(mainMenu, ui, vehiclePanel, *settings.panel, exitDialog);
  GameObject& missions = BuildMissionBoard(root, mainMenu);
  // Added here and not in buildMainPanel, since the button needs the board that was made just
  // above.
  menu::openButton("MissionsBtn", "Missions", mainMenu, {-260, -120}, &missions, &mainMenu);
  menu::exitDialog(exitDialog, ui);

  buildLevelButtons(levelPanel, loding, prefs);
  button("BackToMain", "Back", levelPanel, {-260, -280}, ui, "BackToMain", {}, menu::ClickSound::Handler);
  alsoShow(button("LevelBack", "Vehicles", levelPanel, {260, -280}, ui, "LevelBack"), vehiclePanel);

  buildVehiclePanel(vehiclePanel, vehiclePanel.AddComponent<VehicleSelection>(), ui);
  buildLoadingPanel(loding);
}

}  // namespace sh
