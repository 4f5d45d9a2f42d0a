/*
 * Each frame adds to the fill and copies it to the object's vertical scale. The frame that reaches
 * 1 runs the completion steps, guarded by a flag.
 */
#include "flow/helathbar.h"

#include "flow/GameManager.h"
#include "flow/SettingsKeys.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reflection.h"

namespace sh {

Ref<helathbar> helathbar::instance;

void helathbar::Awake() { instance = this; }

void helathbar::Start() {
  ads = false;
  currhp = totalhp;
}

void helathbar::Update() { Damage(); }

void helathbar::Damage() {
  // Per frame, so an empty bar takes about 100 frames at any frame rate.
  currhp += 0.01f;
  transform().setLocalScale({1.0f, currhp, 1.0f});
  if (currhp < 1.0f) return;
  // The fill goes on growing past 1; this holds the drawn bar at full size.
  transform().setLocalScale({1.0f, 1.0f, 1.0f});
  Log::Write("Success");
  if (!ads) {
    UnlockLevel();
    GameManager::Instance->LevelCompleteDialogue->SetActive(true);
    ads = true;
  }
}

void helathbar::UnlockLevel() {
  int level = Prefs::GetInt(keys::Level);  // read now, at completion
  int unlocked = Prefs::GetInt(keys::UnlockLevel);
  // Only finishing the newest open level counts: level 3 with 3 unlocked stores 4, but replaying
  // level 2 changes nothing. The highest value written is 14.
  if (unlocked == level && level >= 0 && level <= 13) Prefs::SetInt(keys::UnlockLevel, level + 1);
}

void helathbar::reset() {
  Log::Write("Reset");
  // The completion flag stays set, so refilling does not complete the level twice.
  currhp = totalhp;
  transform().setLocalScale({1.0f, currhp, 1.0f});
}

SH_REFLECT(helathbar) {
  cls.field("totalhp", &helathbar::totalhp);
  cls.field("currhp", &helathbar::currhp);
  cls.method("Damage", &helathbar::Damage);
  cls.method("UnlockLevel", &helathbar::UnlockLevel);
  cls.method("reset", &helathbar::reset);
}

}  // namespace sh
