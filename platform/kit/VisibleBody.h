#pragma once
// The kit's visible body: the player's own body and weapon meshes, which follow the player with
// the camera's lag ("lerpSpeedAmt"). The camera switches the first-person body on and off and
// sets how the full-body shadow mesh and the weapon mesh are drawn when it changes view mode.
// While the camera's view is in third person ("thirdPersonActive") the full body and the weapon
// it holds are drawn and the view's own weapons are not. The full body is a person's figure: it
// walks and runs with the player, holds the current weapon in both hands, pitched with the look,
// up to the shoulder while aiming and for a moment after a shot, kicked by each shot, and lets
// go with the off hand for the belt during a reload.
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/render/Renderer.h"

namespace sh {

class NpcFigure;
class PlayerCharacter;

class VisibleBody : public Component {
 public:
  bool fpBodyEnabled = true;       // first-person body mesh drawn
  // How the full-body shadow mesh and the body's weapon mesh are drawn (a ShadowCastingMode).
  int bodyShadowMode = static_cast<int>(ShadowCastingMode::ShadowsOnly);
  int weaponShadowMode = static_cast<int>(ShadowCastingMode::ShadowsOnly);
  float camModeSwitchTime = 0.0f;  // game time of the last camera-mode switch
  Ref<GameObject> player;
  Ref<GameObject> fpBody;          // the first-person body mesh object
  Ref<GameObject> fullBody;        // the full body's figure with all its parts
  Ref<NpcFigure> figure;           // what poses it
  Ref<Renderer> shadowBody;        // the full body's torso, drawn in third person, its shadow in first
  Ref<Renderer> weaponMesh;        // the weapon the full body holds: the model of the view's current one

  void LateUpdate() override;

 private:
  void follow(const Transform& player);
  Quat posture(const Transform& player);
  void showViewWeapons(bool shown);
  void holdCurrentWeapon();
  void pose(const PlayerCharacter& pc);
  std::string heldWeapon_, gait_;
  float shouldered_ = 0.0f;
  bool viewWeaponsShown_ = true;
  bool placed_ = false;
  Vec3 velocity_{0};
  KeptWhileUnchanged<std::vector<Renderer*>> bodyParts_;  // the full body's renderers
};

}  // namespace sh
