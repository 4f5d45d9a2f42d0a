#include "flow/LevelSelection.h"

#include "flow/SettingsKeys.h"
#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/Controls.h"

namespace sh {
namespace {
constexpr int kLastClickedLevel = 10;  // buttons up to this one play the click
constexpr int kLastLevelNumber = 11;
}  // namespace

void LevelSelection::Start() {
  loding->SetActive(false);
  UnlockLevels();
}

// Undoes a time scale of 0 left by a gameplay dialog, so the delayed `loading` runs.
void LevelSelection::Update() { Time::setTimeScale(1.0f); }

void LevelSelection::UnlockLevels() {
  for (auto& b : levels) b->interactable = false;
  unlockLevels = Prefs::GetInt(keys::UnlockLevel);
  Log::Write("unlocklevel :" + std::to_string(unlockLevels));
  // "UnlockLevel" can pass the last button; those levels have no button to enable.
  int last = std::min(unlockLevels, static_cast<int>(levels.size()) - 1);
  for (int i = 0; i <= last; ++i) levels[i]->interactable = true;
}

void LevelSelection::ClickEvents(int name) {
  if (name >= 0 && name <= kLastClickedLevel) {
    if (auto* emitter = GetComponent<AudioSource>()) emitter->PlayOneShot(ClickSound);
    Prefs::SetInt(keys::Level, name);
  } else if (name == kLastLevelNumber) {
    Prefs::SetInt(keys::Level, name);
  }
  Invoke("loading", 0.1f);
}

void LevelSelection::loading() { loding->SetActive(true); }

void LevelSelection::NextLevel() { SceneManager::LoadScene("GamePlay"); }

void LevelSelection::SetUnlockLevel() {}

SH_REFLECT(LevelSelection) {
  cls.method("UnlockLevels", &LevelSelection::UnlockLevels);
  cls.method("ClickEvents", &LevelSelection::ClickEvents);
  cls.method("loading", &LevelSelection::loading);
  cls.method("NextLevel", &LevelSelection::NextLevel);
  cls.method("SetUnlockLevel", &LevelSelection::SetUnlockLevel);
}

}  // namespace sh
