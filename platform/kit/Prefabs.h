#pragma once
// The player rig as scene builders place it: the player object (character, movement, aiming,
// input, view bob), the camera rig with mouse look and its child camera tagged "MainCamera", the
// weapon root with the weapons, and the visible body.
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace sh {

struct WeaponSetup {
  std::string name;
  float damage;
  float fireRate;
  float range;
  bool automatic = false;
  bool silent = false;
};

// The weapons in unlock order (the game switches them on up to its unlocked weapon).
std::vector<WeaponSetup> DefaultWeapons();

struct PlayerSetup {
  Vec3 position{0, 1, 0};  // the capsule's centre
  float yaw = 0.0f;
  std::vector<WeaponSetup> weapons = DefaultWeapons();
  bool worldRecenter = false;
  Transform* parent = nullptr;  // the rig root, when the player does not sit at the scene root
};

// Builds the rig and returns the player object ("Player", tagged "Player"). The camera rig is
// "CameraRig" with the child "MainCamera"; the weapon root "WeaponRoot" sits under the camera.
GameObject& BuildPlayer(const PlayerSetup& setup = {});

}  // namespace sh
