/*
 * Keeps no state of its own: Toggle writes the stored setting and Update reads it back each frame,
 * so the caption also follows changes made elsewhere.
 */
#include "hud/MiniMapSwitch.h"

#include "flow/SettingsKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reflection.h"

namespace sh {

bool MiniMapSwitch::On() { return Prefs::GetInt(keys::minimap) == 1; }

void MiniMapSwitch::Toggle() { Prefs::SetInt(keys::minimap, On() ? 0 : 1); }

void MiniMapSwitch::Update() {
  if (caption) caption->text = On() ? "Mini map: On" : "Mini map: Off";
}

SH_REFLECT(MiniMapSwitch) { cls.method("Toggle", &MiniMapSwitch::Toggle); }

}  // namespace sh
