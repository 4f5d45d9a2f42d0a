/*
 * Switches the menu between two panels by turning their objects on and off. Start picks the first
 * panel from a stored one-time flag, and the button methods, registered by name at the end, do the
 * later switching. The exit confirmation is a separate object that can lie over either panel.
 */
#include "flow/UIManager.h"

#include "flow/SettingsKeys.h"
#include "flow/StoreSettings.h"
#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/audio/AudioSource.h"

namespace sh {

Ref<UIManager> UIManager::instance;

void UIManager::Start() {
  // Read before the reset in the next line; the other order would lose the request.
  next = Prefs::GetInt(keys::Next);
  Prefs::SetInt(keys::Next, 0);  // the flag acts once
  // LevelSelection also plays the click, so a start through the flag is heard, while MainMenu is
  // silent. MainMenu alone hides the exit confirmation as well.
  if (next == 1)
    LevelSelection();
  else
    MainMenu();
}

void UIManager::Update() {
  // Only opens the confirmation: pressing the key again leaves it open, and ExitNo or MainMenu
  // closes it.
  if (Input::GetKeyDown(key::Escape)) exitGameDialague->SetActive(true);
}

void UIManager::playClick() {
  // An object without an emitter stays silent instead of failing.
  if (auto* emitter = GetComponent<AudioSource>()) emitter->PlayOneShot(ClickSound);
}

void UIManager::MainMenu() {
  mainMenu->SetActive(true);
  levelSelection->SetActive(false);
  exitGameDialague->SetActive(false);
}

void UIManager::LevelSelection() {
  playClick();
  mainMenu->SetActive(false);
  levelSelection->SetActive(true);
}

// Unlike MainMenu, this clicks and leaves the exit confirmation as it is.
void UIManager::BackToMain() {
  playClick();
  mainMenu->SetActive(true);
  levelSelection->SetActive(false);
}

void UIManager::VehicleSelection() {
  mainMenu->SetActive(false);
  levelSelection->SetActive(false);
}

void UIManager::LevelBack() {
  mainMenu->SetActive(false);
  levelSelection->SetActive(false);
}

void UIManager::VehicleBack() {
  mainMenu->SetActive(true);
  levelSelection->SetActive(false);
}

void UIManager::ExitGame() { playClick(); }

void UIManager::ExitYes() { Application::Quit(); }

void UIManager::ExitNo() { exitGameDialague->SetActive(false); }

void UIManager::MoreBtn() {
  playClick();
  Application::OpenURL(store::DeveloperPageLink());
}

void UIManager::RateUs() {
  playClick();
  Application::OpenURL(store::DetailsPageLink());
}

void UIManager::RewardedVideo() { playClick(); }

SH_REFLECT(UIManager) {
  cls.method("MainMenu", &UIManager::MainMenu);
  cls.method("LevelSelection", &UIManager::LevelSelection);
  cls.method("BackToMain", &UIManager::BackToMain);
  cls.method("VehicleSelection", &UIManager::VehicleSelection);
  cls.method("LevelBack", &UIManager::LevelBack);
  cls.method("VehicleBack", &UIManager::VehicleBack);
  cls.method("ExitGame", &UIManager::ExitGame);
  cls.method("ExitYes", &UIManager::ExitYes);
  cls.method("ExitNo", &UIManager::ExitNo);
  cls.method("MoreBtn", &UIManager::MoreBtn);
  cls.method("RateUs", &UIManager::RateUs);
  cls.method("RewardedVideo", &UIManager::RewardedVideo);
}

}  // namespace sh
