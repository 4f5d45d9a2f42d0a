#pragma once
// Every settings-store key of the game, in one place. All values are ints unless noted; every
// read asks with a default of 0, so an absent key reads as 0. The game never deletes a key.
// The preference wrapper's eighteen keys live in playerPreferenceManagerScript.
namespace sh::keys {

// Level index to play (level selection; game manager buttons 4 and 6 store it plus 1).
inline constexpr const char* Level = "Level";
// Highest level index the player may start (raised by the unlock rules at completion).
inline constexpr const char* UnlockLevel = "UnlockLevel";
// 1: the main menu opens its level selection once (game manager button 4; cleared by the menu).
inline constexpr const char* Next = "Next";
// Highest unlocked weapon index (weapon pickups store the weapon's number minus 1).
inline constexpr const char* UnlockWeapon = "UnlockWeapon";
// Collected cash (cash pickups add 100).
inline constexpr const char* TotalCash = "TotalCash";
// Presence only: the tutorial dialogue has been shown.
inline constexpr const char* FirstTime = "FirstTime";
// 1 switches the radar on.
inline constexpr const char* minimap = "minimap";
// Index of the vehicle shown by the vehicle selection (0-2); nothing reads it.
inline constexpr const char* VehicleIndex = "VehicleIndex";
// Vehicle unlock flags are "v" followed by the vehicle index ("v0" to "v3").
inline constexpr const char* VehiclePrefix = "v";

}  // namespace sh::keys
