#pragma once
// The kit's scope, on the player's camera: while the player aims a weapon that has a scope
// (Weapon::scopeZoom above 1) in first person, the camera's field of view narrows by the
// scope's magnification, eased over `zoomTime`, and the mouse look slows in the same
// proportion. Once the zoom is half in, `scoped` is set: the front end draws the scope's view
// instead of the crosshair and the view's weapons are hidden. Letting go of the aim or starting
// a reload zooms out the same way; switching weapons, going to third person, dying or this
// component going away puts the field of view and the look back at once, exactly as they were.
#include "platform/engine/Engine.h"

namespace sh {

class MouseLook;
class PlayerCharacter;
class Weapon;

class WeaponScope : public Component {
 public:
  float zoomTime = 0.18f;        // seconds from the plain view to full zoom, and back
  float amount = 0.0f;           // how far the zoom is in, 0..1
  bool scoped = false;           // the view is through the scope
  float baseFieldOfView = 0.0f;  // the camera's field of view before the zoom (while zoomed)

  Ref<PlayerCharacter> player;
  Ref<MouseLook> mouseLook;

  void LateUpdate() override;
  void OnDisable() override;

  // The scope of the main camera, if it has one.
  static WeaponScope* OfMainCamera();

 private:
  void apply(Weapon& weapon);
  void restore();
  void hideViewWeapon(bool hidden);
  bool applied_ = false;
  bool hidingWeapon_ = false;  // the view's weapon is hidden by this scope
  Ref<Weapon> weapon_;  // the weapon the zoom belongs to
};

}  // namespace sh
