#pragma once
// The steps the game adds to the kit's and the packages' handlers, installed in one place.
namespace sh {
// Installs every added step; call once at start-up (and after tests reset the hooks).
void InstallGameHooks();
// Removes every added step (tests that exercise the kit alone).
void RemoveGameHooks();
}  // namespace sh
