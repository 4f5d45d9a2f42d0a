#include "platform/kit/VisibleBody.h"

#include "platform/engine/Reflection.h"

namespace sh {

namespace {
ShadowCastingMode modeOf(int value) {
  if (value < 0 || value > static_cast<int>(ShadowCastingMode::ShadowsOnly)) return ShadowCastingMode::ShadowsOnly;
  return static_cast<ShadowCastingMode>(value);
}
}  // namespace

void VisibleBody::LateUpdate() {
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
