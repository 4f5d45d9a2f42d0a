#include "platform/kit/VisibleBody.h"

#include "platform/engine/Reflection.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/ViewLink.h"

namespace sh {

namespace {
ShadowCastingMode modeOf(int value) {
  if (value < 0 || value > static_cast<int>(ShadowCastingMode::ShadowsOnly)) return ShadowCastingMode::ShadowsOnly;
  return static_cast<ShadowCastingMode>(value);
}
}  // namespace

// The weapons in front of the view (under the player's weapon root): hidden while the full body
// holds the weapon in third person (one switched on meanwhile too), shown again once on return.
void VisibleBody::showViewWeapons(bool shown) {
  if (shown && viewWeaponsShown_) return;
  viewWeaponsShown_ = shown;
  const PlayerCharacter* pc = player ? player->GetComponent<PlayerCharacter>() : nullptr;
  if (!pc || !pc->weaponObj) return;
  for (Renderer* r : pc->weaponObj->GetComponentsInChildren<Renderer>(true)) r->setEnabled(shown);
}

void VisibleBody::LateUpdate() {
  bool thirdPerson = ViewLink::GetCameraBool("thirdPersonActive", false);
  if (thirdPerson) {
    fpBodyEnabled = false;
    bodyShadowMode = static_cast<int>(ShadowCastingMode::On);
    weaponShadowMode = static_cast<int>(ShadowCastingMode::On);
  }
  showViewWeapons(!thirdPerson);
  if (player) {
    Transform& p = player->transform();
    transform().setPositionAndRotation(p.position(), euler(0, p.eulerAngles().y, 0));
  }
  if (fpBody && fpBody->activeSelf() != fpBodyEnabled) fpBody->SetActive(fpBodyEnabled);
  if (shadowBody) shadowBody->shadowCastingMode = modeOf(bodyShadowMode);
  if (weaponMesh) weaponMesh->shadowCastingMode = modeOf(weaponShadowMode);
}

SH_REFLECT(VisibleBody) {
  cls.field("fpBodyEnabled", &VisibleBody::fpBodyEnabled);
  cls.field("bodyShadowMode", &VisibleBody::bodyShadowMode);
  cls.field("weaponShadowMode", &VisibleBody::weaponShadowMode);
  cls.field("camModeSwitchTime", &VisibleBody::camModeSwitchTime);
}

}  // namespace sh
