#pragma once
// The main menu's manager: opens the main-menu or level-selection panel at start ("Next"), serves
// the menu's buttons, the exit confirmation on the back key and the store links.
#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioClip.h"

namespace sh {

class UIManager : public Component {
 public:
  AudioClipRef ClickSound;              // played on most buttons, on this object's emitter
  static Ref<UIManager> instance;       // no behaviour
  Ref<GameObject> mainMenu;
  Ref<GameObject> levelSelection;       // the panel holding the level selection
  Ref<GameObject> exitGameDialague;     // exit confirmation
  Ref<GameObject> Playerpreferences;    // no behaviour

  void Start() override;
  void Update() override;

  void MainMenu();
  void LevelSelection();
  void BackToMain();
  void VehicleSelection();
  void LevelBack();
  void VehicleBack();
  void ExitGame();
  void ExitYes();
  void ExitNo();
  void MoreBtn();
  void RateUs();
  void RewardedVideo();

 private:
  void playClick();
  int next = 0;  // "Next" as read at start
};

}  // namespace sh
