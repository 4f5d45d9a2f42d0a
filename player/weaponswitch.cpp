/*
 * Turns requests into steps between child objects. SwitchWeapon only sets tru and Update consumes
 * it, so several requests before one Update make one step. Update calls SelectWeapon only when the
 * index has changed.
 */
#include "player/weaponswitch.h"

#include "platform/engine/Reflection.h"

namespace sh {

void weaponswitch::Start() { SelectWeapon(); }

void weaponswitch::Update() {
  int previous = selectedweapon;
  if (tru) {
    int bound = static_cast<int>(transform().children().size()) - 12;
    // With 15 children the bound is 3 and the index runs 0, 1, 2, 3, 0; with 12 or fewer it
    // returns to 0.
    selectedweapon = selectedweapon < bound ? selectedweapon + 1 : 0;
    tru = false;
  }
  if (selectedweapon != previous) SelectWeapon();
}

void weaponswitch::SelectWeapon() {
  int i = 0;
  // A copy: activating a child may run its creation steps, which may add objects.
  std::vector<Transform*> children = transform().children();
  for (Transform* child : children) child->gameObject().SetActive(i++ == selectedweapon);
}

void weaponswitch::SwitchWeapon() { tru = true; }

SH_REFLECT(weaponswitch) {
  cls.field("selectedweapon", &weaponswitch::selectedweapon);
  cls.field("tru", &weaponswitch::tru);
  cls.method("SelectWeapon", &weaponswitch::SelectWeapon);
  cls.method("SwitchWeapon", &weaponswitch::SwitchWeapon);
}

}  // namespace sh
