/*
 * Counts kills and ends the level from them. CharacterDeath lowers lessSoldier and raises
 * CharacterDamage::Soldierdie; FixedUpdate displays the latter and, once lessSoldier is zero or
 * below, schedules ShowCompletePanel. Both counts are static, so SetTarget loads a fresh target at
 * the start and the completion step sets Soldierdie back to 0.
 */
#include "flow/LevelTrigger.h"

#include "flow/SettingsKeys.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/kit/CharacterDamage.h"

namespace sh {

Ref<LevelTrigger> LevelTrigger::instance;
int LevelTrigger::lessSoldier = 0;
Ref<GameObject> LevelTrigger::plyr;

void LevelTrigger::Awake() {
  if (!instance) instance = this;
}

void LevelTrigger::Start() { SetTarget(); }

void LevelTrigger::SetTarget() {
  levelvalue = Prefs::GetInt(keys::Level);
  // Level 2 gives 9. From level 8 on the table has no entry, and lessSoldier keeps its earlier
  // value.
  if (levelvalue >= 0 && levelvalue <= 7) target = lessSoldier = kTargets[levelvalue];
}

void LevelTrigger::FixedUpdate() {
  Currenttarget = CharacterDamage::Soldierdie;
  Die->text = " " + std::to_string(Currenttarget);
  Total->text = " /  " + std::to_string(target);
  // Scheduled again in every step until the first completion stops time.
  if (lessSoldier <= 0) Invoke("ShowCompletePanel", 2.0f);
}

void LevelTrigger::ShowCompletePanel() {
  instance->LevelComplete->SetActive(true);
  CharacterDamage::Soldierdie = 0;
  instance->UnlockLevel();
  Log::Write("Completepanelll");
  Time::setTimeScale(0.0f);
}

void LevelTrigger::UnlockLevel() {
  int unlocked = Prefs::GetInt(keys::UnlockLevel);
  // Only finishing the newest unlocked level opens another: 3 stored and level 3 played gives 4. A
  // repeated call then finds 4 and changes nothing.
  if (unlocked == levelvalue && levelvalue >= 0 && levelvalue <= 11) Prefs::SetInt(keys::UnlockLevel, levelvalue + 1);
}

void LevelTrigger::CharacterDeath(CharacterDamage& character) {
  Log::Write("DieEnemey");
  if (character.trig) return;  // counted once, however often the routine runs
  CharacterDamage::Soldierdie = saturatingAdd(CharacterDamage::Soldierdie, 1);
  lessSoldier = saturatingAdd(lessSoldier, -1);
  character.trig = true;
}

SH_REFLECT(LevelTrigger) {
  cls.field("Currenttarget", &LevelTrigger::Currenttarget);
  cls.staticField("lessSoldier", &LevelTrigger::lessSoldier);
  cls.method("SetTarget", &LevelTrigger::SetTarget);
  cls.method("ShowCompletePanel", &LevelTrigger::ShowCompletePanel);
  cls.method("UnlockLevel", &LevelTrigger::UnlockLevel);
}

}  // namespace sh
