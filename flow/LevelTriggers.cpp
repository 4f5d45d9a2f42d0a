#include "flow/LevelTriggers.h"

#include "ads/AdsManager.h"
#include "flow/GameManager.h"
#include "flow/SettingsKeys.h"
#include "npc/instantiateLion.h"
#include "platform/animals/Animal.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/kit/PlayerCharacter.h"

namespace sh {

Ref<LevelTriggers> LevelTriggers::Instance;
int LevelTriggers::totaltarget = 0;

void LevelTriggers::Awake() { Instance = this; }

void LevelTriggers::Start() { TotalTarget(); }

void LevelTriggers::TotalTarget() {
  levelvalue = Prefs::GetInt(keys::Level);
  // Other levels keep the count left over from the previous level of this run.
  if (levelvalue >= 0 && levelvalue <= 9) totaltarget = kTargets[levelvalue];
  totaltext->text = std::to_string(totaltarget);
}

void LevelTriggers::Damage() {
  totaltarget = saturatingAdd(totaltarget, -1);
  totaltext->text = std::to_string(totaltarget);
  Log::Write("totaltarget" + std::to_string(totaltarget));
  if (totaltarget <= 0) {
    Log::Write("Complete");
    Invoke("LevelCompleteDialogue", 2.0f);
  }
}

void LevelTriggers::LevelCompleteDialogue() {
  if (levelvalue == 9) {
    GameManager::Instance->LastLevelComplete->SetActive(true);
    AdsManager::Instance().ShowInterstitial();
    Time::setTimeScale(0.0f);
  }
  GameManager::Instance->LevelCompleteDialogue->SetActive(true);
  AdsManager::Instance().ShowInterstitial();
  UnlockLevel();
  Time::setTimeScale(0.0f);
}

void LevelTriggers::UnlockLevel() {
  int unlocked = Prefs::GetInt(keys::UnlockLevel);
  if (unlocked == levelvalue && levelvalue >= 0 && levelvalue <= 10) Prefs::SetInt(keys::UnlockLevel, levelvalue + 1);
}

void LevelTriggers::AnimalDeath(Animal& animal) {
  // `sound` is set while the animal's death is still to be handled: one count per life.
  if (!animal.sound) return;
  if (animal.objectsTag != "Flesh") return;
  if (animal.aiTag == "Hippo") {
    if (PlayerCharacter::instance) PlayerCharacter::instance->ApplyDamage(50.0f, nullptr, false);
    return;
  }
  // A scene without a counter or a spawner (a test scene, a level built without one) simply
  // skips that step.
  if (Instance) Instance->Damage();
  if (instantiateLion::instance) instantiateLion::instance->InstntiateNext();
}

SH_REFLECT(LevelTriggers) {
  cls.staticField("totaltarget", &LevelTriggers::totaltarget);
  cls.method("TotalTarget", &LevelTriggers::TotalTarget);
  cls.method("Damage", &LevelTriggers::Damage);
  cls.method("LevelCompleteDialogue", &LevelTriggers::LevelCompleteDialogue);
  cls.method("UnlockLevel", &LevelTriggers::UnlockLevel);
}

}  // namespace sh
