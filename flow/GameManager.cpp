#include "flow/GameManager.h"

#include "ads/AdsManager.h"
#include "flow/SettingsKeys.h"
#include "flow/pause.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/kit/PlayerCharacter.h"

namespace sh {

Ref<GameManager> GameManager::Instance;
Ref<GameObject> GameManager::plyr;

namespace {
// The per-level arrays hold an entry for every level with content; a stored index without one
// (a bad value in the store, a level not built yet) switches nothing on.
void activateEntry(const std::vector<Ref<GameObject>>& entries, int index) {
  if (index < 0 || index >= static_cast<int>(entries.size())) return;
  if (const Ref<GameObject>& e = entries[static_cast<size_t>(index)]) e->SetActive(true);
}

void deactivateAll(const std::vector<Ref<GameObject>>& entries) {
  for (const Ref<GameObject>& e : entries)
    if (e) e->SetActive(false);
}

// The level after the stored one, held at the int limit so a damaged store cannot wrap it round.
int nextStoredLevel() { return saturatingAdd(Prefs::GetInt(keys::Level), 1); }

// The levels the game has (those with a countdown value): after the last one there is nothing to
// play, so the next-level buttons lead to the menu's level selection instead of an empty level.
bool isPlayableLevel(int index) { return index >= 0 && index < GameManager::kLevelCount; }
}  // namespace

void GameManager::Awake() {
  if (!Instance) Instance = this;
  falseDialague();
}

void GameManager::Start() {
  // A level always starts with time running (level 0 then stops it behind its panel): a retry
  // or next-level button sets time going and asks for the load, but the old scene's timer, out
  // of time, stops it again in that frame's steps, which would freeze the new run with no dialog.
  Time::setTimeScale(1.0f);
  Startpanel();
  SpawnPlayer();
  SetTimerValue();
  UnLockWeapon();
}

void GameManager::falseDialague() {
  PauseDialogue->SetActive(false);
  LevelCompleteDialogue->SetActive(false);
  gameOverDialogue->SetActive(false);
  LastLevelComplete->SetActive(false);
}

void GameManager::Startpanel() {
  levelValue = Prefs::GetInt(keys::Level);
  if (levelValue == 0) {
    Time::setTimeScale(0.0f);
    Startingpanel->SetActive(true);
  }
}

void GameManager::SpawnPlayer() {
  levelValue = Prefs::GetInt(keys::Level);
  deactivateAll(levels);
  deactivateAll(WaterAnimal);
  deactivateAll(pickUp);
  if (levelValue < 0 || levelValue >= static_cast<int>(levels.size()) || !levels[static_cast<size_t>(levelValue)])
    Log::Write("Level " + std::to_string(levelValue) + " has no content");
  else if (prepareLevel)
    prepareLevel(levelValue);
  activateEntry(levels, levelValue);
  activateEntry(WaterAnimal, levelValue);
  activateEntry(pickUp, levelValue);
  // A scene without a spawn point leaves the player where the scene put it.
  if (!PlayerSpawnPos.empty() && PlayerSpawnPos[0] && Player) Player->transform().setPosition(PlayerSpawnPos[0]->position());
}

void GameManager::SetTimerValue() {
  if (isPlayableLevel(levelValue)) timervalue = kTimerValues[levelValue];
}

void GameManager::UnLockWeapon() {
  deactivateAll(weapons);
  unlockLevelWeapon = Prefs::GetInt(keys::UnlockWeapon);
  // Weapons past the end of the array do not exist; a value beyond it opens every weapon.
  for (int i = 0; i <= unlockLevelWeapon && i < static_cast<int>(weapons.size()); ++i)
    activateEntry(weapons, i);
}

void GameManager::StartGame() {
  Time::setTimeScale(1.0f);
  if (AudioSource* source = GetComponent<AudioSource>()) source->PlayOneShot(clip);
  Startingpanel->SetActive(false);
}

void GameManager::ClickEvents(int name) {
  switch (name) {
    case 0:
      Time::setTimeScale(0.0f);
      PauseDialogue->SetActive(true);
      break;
    case 1:
      Time::setTimeScale(1.0f);
      PauseDialogue->SetActive(false);
      pause::istru = false;
      break;
    case 2:
      Time::setTimeScale(1.0f);
      SceneManager::LoadScene("GamePlay");
      break;
    case 3:
      Time::setTimeScale(1.0f);
      SceneManager::LoadScene("MainMenu");
      break;
    case 4:
      // Time stays as the dialog left it; the menu's level selection starts it again.
      Prefs::SetInt(keys::Level, nextStoredLevel());
      Prefs::SetInt(keys::Next, 1);
      SceneManager::LoadScene("MainMenu");
      break;
    case 5:
      // The rate button carries no address; the link service refuses it with one log line.
      Application::OpenURL("");
      break;
    case 6: {
      Time::setTimeScale(1.0f);
      const int next = nextStoredLevel();
      Prefs::SetInt(keys::Level, next);
      if (isPlayableLevel(next)) {
        SceneManager::LoadScene("GamePlay");
      } else {
        Prefs::SetInt(keys::Next, 1);
        SceneManager::LoadScene("MainMenu");
      }
      break;
    }
    default:
      break;
  }
}

void GameManager::PlayerPauseInput(PlayerCharacter& player) {
  if (Time::timeScale() > 0.0f) {
    if (Instance) Instance->PauseDialogue->SetActive(true);
    player.paused = true;
    player.savedTimeScale = Time::timeScale();
    AdsManager::Instance().ShowInterstitial(4);
    Time::setTimeScale(0.0f);
  } else {
    // Whoever stopped time (this pause, a completion, a time-out), the pause input starts it
    // again; the dialog on screen stays.
    Log::Write("pausedfalse");
    player.paused = false;
    Time::setTimeScale(player.savedTimeScale);
  }
}

void GameManager::PlayerResume(PlayerCharacter& player) {
  if (Instance) Instance->PauseDialogue->SetActive(false);
  player.paused = false;
  Time::setTimeScale(player.savedTimeScale);
}

void GameManager::PlayerDeath(PlayerCharacter& player) {
  if (Instance) Instance->gameOverDialogue->SetActive(true);
  player.paused = true;
  player.savedTimeScale = Time::timeScale();
  AdsManager::Instance().ShowInterstitial();
  Time::setTimeScale(0.0f);
}

SH_REFLECT(GameManager) {
  cls.order(-100);  // the countdown reads timervalue at its own start
  cls.field("timervalue", &GameManager::timervalue);
  cls.method("falseDialague", &GameManager::falseDialague);
  cls.method("Startpanel", &GameManager::Startpanel);
  cls.method("SpawnPlayer", &GameManager::SpawnPlayer);
  cls.method("SetTimerValue", &GameManager::SetTimerValue);
  cls.method("UnLockWeapon", &GameManager::UnLockWeapon);
  cls.method("StartGame", &GameManager::StartGame);
  cls.method("ClickEvents", &GameManager::ClickEvents);
}

}  // namespace sh
