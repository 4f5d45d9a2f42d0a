#pragma once
// The hunter's own hands on the weapon in view (on each of the player's weapons, beside its
// ViewWeapon): the trigger hand round the grip and the other under the forend or round the pump
// (a pistol held in both), with the forearms in their sleeves reaching back out of the view to
// shoulders that stay with the eye. They ride on the weapon's model, so they follow its sway,
// kick, the sights coming up and the draw. During a reload they work the weapon's own steps at
// the moments they are heard: the off hand takes the magazine out, goes to the belt and seats a
// fresh one, feeds shells or cartridges, racks a pump or a slide, and the trigger hand works a
// bolt; the weapon is tipped toward the off hand meanwhile.
#include <array>
#include <vector>

#include "platform/engine/Engine.h"

namespace sh {

class ViewWeapon;
class Weapon;
struct WeaponPlan;

class ViewHands : public Component {
 public:
  // Where the hands go during a reload, besides where they hold the weapon.
  enum class Spot { Hold, Magazine, BelowMagazine, Pouch, Action, Port, NearPort };
  // One place of a hand at a share of the reload.
  struct Key {
    float share;
    Spot spot;
  };
  // A hand's places through a reload, in order, from the plan's steps (0 the trigger hand, 1
  // the other).
  static std::vector<Key> ReloadKeys(const WeaponPlan& plan, int hand);
  // How far the action stands open at a share of the reload (0 closed, 1 fully back).
  static float ReloadActionOpen(const WeaponPlan& plan, float share);
  // Whether the magazine is in the off hand at a share of the reload (out of the weapon).
  static bool MagazineInHand(const WeaponPlan& plan, float share);
  // Whether the off hand carries a round to feed in at a share of the reload.
  static bool RoundInHand(const WeaponPlan& plan, float share);

  // The shoulders in the eye's space (0 right, 1 left), out of the view.
  std::array<Vec3, 2> shoulders{Vec3(0.19f, -0.3f, -0.06f), Vec3(-0.21f, -0.3f, -0.02f)};
  float upperArm = 0.32f;

  Ref<Weapon> weapon;
  Ref<ViewWeapon> view;
  Ref<Transform> eye;  // the camera the shoulders stay with
  std::array<Ref<Transform>, 2> hands, arms, elbows;
  Ref<Transform> magazine;  // the weapon's detachable magazine, when it has one
  Ref<GameObject> round;    // a round in the off hand, for a weapon fed by hand

  void LateUpdate() override;

 private:
  struct Place {
    Vec3 at;
    Quat turn;
  };
  Place place(const WeaponPlan& plan, int hand, Spot spot, float actionOpen) const;
  void reachFor(int hand);
};

// Builds the hands and arms on a weapon's model (from its ViewWeapon); nothing is meshed until
// they are first drawn.
ViewHands& AddViewHands(GameObject& weaponObject, ViewWeapon& view, Transform& eye);

}  // namespace sh
