/*
 * Stores the saved level on the marker manager first, so that the field, the log line and the
 * hiding call share one reading.
 */
#include "hud/LevelMarkers.h"

#include "flow/SettingsKeys.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/markers/ScreenMarkerManager.h"

namespace sh {

void ShowOnlyLevelMarker(ScreenMarkerManager& manager) {
  manager.levelvalue = Prefs::GetInt(keys::Level);
  Log::Write("HUdManagerlevel " + std::to_string(manager.levelvalue));
  manager.MarkHudsToNull(manager.levelvalue);
}

}  // namespace sh
