#pragma once
// A weapon as the view holds it (on each of the player's weapons): its model, drawn while it is
// the current weapon, held at the hip or brought up to the eye as the gun sway eases between
// them; each shot kicks it back and the muzzle up, easing back to rest, shows the muzzle flash
// for a moment and works the action (the slide, the pump, the bolt). A weapon switched to comes
// up into the hands from below; a reload tips it toward the other hand.
#include <functional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/render/Mesh.h"

namespace sh {

class GunSway;
class MeshRenderer;
class PlayerWeapons;
class Weapon;
struct WeaponPlan;

class ViewWeapon : public Component {
 public:
  static constexpr float kMaxKick = 1.6f;  // kicks stack this far under automatic fire
  float kick = 0.0f;        // 0 at rest, 1 just after a shot
  float flashTime = 0.04f;  // the muzzle flash shows this long (and for at least the shot's frame)
  float flashUntil = -1.0f; // game time the flash goes out
  float lastShot = -100.0f; // game time of the last shot seen
  float drawTime = 0.3f;    // a weapon switched to takes this long to come up
  float drawnAt = -100.0f;  // game time it was last switched to

  Ref<Weapon> weapon;
  Ref<PlayerWeapons> weapons;  // the current weapon is the one drawn
  Ref<GunSway> sway;           // how far the weapon is brought up to the sights
  Ref<GameObject> model;       // the drawn weapon's frame
  Ref<GameObject> action;      // its moving part, a child of the model
  Ref<GameObject> flash;       // the muzzle flash, a child of the model at the muzzle
  Ref<Transform> magazine;     // a detachable magazine, a child of the model (null without one)

  void Start() override;
  void LateUpdate() override;
  bool shown() const;
  bool flashShown() const;

 private:
  void place(float aim);
  const WeaponPlan& plan();  // the current weapon's, looked up again only when its name changes
  const WeaponPlan* plan_ = nullptr;
  std::string plannedFor_;
  int seenShots_ = 0;
  bool wasCurrent_ = false, started_ = false;
};

// A part drawn by the view's own pass (over the world, casting no shadow) under `parent`, its
// mesh made on first draw.
MeshRenderer& AddViewPart(const std::string& name, Transform& parent, std::function<MeshPtr()> mesh);

// Builds the model, its muzzle flash, the hands holding it (ViewHands) and their placing on a
// weapon object, from the weapon's plan (by its name). Nothing is meshed until the model is
// first drawn.
ViewWeapon& AddViewWeapon(GameObject& weaponObject, const std::string& weaponName, PlayerWeapons& weapons, GunSway& sway);

}  // namespace sh
