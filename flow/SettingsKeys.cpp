#include "flow/SettingsKeys.h"

#include <climits>
#include <string>

#include "platform/engine/Prefs.h"

namespace sh {
namespace {

// What each key of the game must hold in a settings file. A value that breaks these rules is
// mended on load (the key alone, never the whole file): the plain ranges are clamped, the rest
// read as their default. Values set in play are stored as given.
struct DeclareGameKeys {
  DeclareGameKeys() {
    using M = Prefs::OutOfRange;
    // A level index without content would start an empty level: it reads as level 0.
    Prefs::DeclareInt(keys::Level, 0, 9, M::Reset);
    // Completing the last level stores 10, so 10 stays as written.
    Prefs::DeclareInt(keys::UnlockLevel, 0, 10, M::Clamp);
    Prefs::DeclareInt(keys::UnlockWeapon, 0, 4, M::Clamp);
    Prefs::DeclareInt(keys::TotalCash, 0, INT_MAX, M::Clamp);
    for (const char* key : {keys::Next, keys::FirstTime, keys::minimap, keys::VehicleIndex})
      Prefs::DeclareInt(key, INT_MIN, INT_MAX, M::Reset);
    for (int v = 0; v < 4; ++v) Prefs::DeclareInt(keys::VehiclePrefix + std::to_string(v), INT_MIN, INT_MAX, M::Reset);

    // The preference wrapper's keys: totals never below 0, volumes 0 to 1, the rest any int.
    for (const char* key : {"timesPlayedString", "totalCoins", "totalGolds", "totalZombieKill", "totalDeaths", "totalScore"})
      Prefs::DeclareInt(key, 0, INT_MAX, M::Clamp);
    for (const char* key : {"pistolSelectIndex", "heavySelectIndex", "exHeavySelectIndex", "handGunPurchase",
                            "assult1GunPurchase", "assult2GunPurchase", "assult3GunPurchase", "InputType",
                            "TouchSensitivity", "GyroSensitivity"})
      Prefs::DeclareInt(key, INT_MIN, INT_MAX, M::Reset);
    for (const char* key : {"MusicSensitivity", "SoundSensitivity"}) Prefs::DeclareFloat(key, 0.0f, 1.0f, M::Clamp);
  }
} declareGameKeys;

}  // namespace
}  // namespace sh
