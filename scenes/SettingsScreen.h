#pragma once
// The settings screen of the main menu and of the pause dialog: music volume, sound on or off,
// graphics quality (one button per level of the engine's list), the mini map on or off, and a way
// back.
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Controls.h"

namespace sh {

struct SettingsScreen {
  GameObject* panel = nullptr;   // the screen, hidden until opened
  GameObject* manager = nullptr; // "SettingsManager": the settings' components, active from the start
  Slider* music = nullptr;
};

// Builds the screen under `parent` and its manager at the scene's root. The manager reads and
// stores the music volume through the wrapper on `preferences` and sets `musicEmitters` to it;
// Back closes the screen and shows `returnTo` (when given).
SettingsScreen buildSettingsScreen(GameObject& parent, GameObject& preferences,
                                   const std::vector<GameObject*>& musicEmitters, GameObject* returnTo);

// A music player at the scene's root: the theme loops on a flat (not positional) emitter.
GameObject& buildMusic(const std::string& name, const std::string& theme);

}  // namespace sh
