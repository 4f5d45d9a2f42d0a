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
  // Ammunition: rounds a magazine holds, rounds carried besides it at a level's start, and the
  // seconds a reload takes. The weapon starts each level with a full magazine and reserve.
  int magazineSize = 10;
  int reserve = 40;
  float reloadTime = 2.0f;
  float scopeZoom = 1.0f;  // magnification of its scope while aimed (1: none)
};

// The weapons in unlock order (the game switches them on up to its unlocked weapon).
std::vector<WeaponSetup> DefaultWeapons();
// What is wrong with a weapon table entry ("" when nothing is): a magazine of no rounds, a
// negative reserve, a negative or non-finite reload time, a scope that magnifies less than 1.
std::string WeaponSetupProblem(const WeaponSetup& w);

struct PlayerSetup {
  Vec3 position{0, 1, 0};  // the capsule's centre
  float yaw = 0.0f;
  std::vector<WeaponSetup> weapons = DefaultWeapons();
  bool worldRecenter = false;
  Transform* parent = nullptr;  // the rig root, when the player does not sit at the scene root
};

// Builds the rig and returns the player object ("Player", tagged "Player"). The camera rig is
// "CameraRig" with the child "MainCamera"; the weapon root "WeaponRoot" sits under the camera.
// A weapon entry with a problem is left out with one log line naming it; the rest are built.
GameObject& BuildPlayer(const PlayerSetup& setup = {});

}  // namespace sh
