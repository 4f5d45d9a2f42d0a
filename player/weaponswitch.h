#pragma once
// Keeps exactly one child of its object active (the alternative weapon objects) and steps to the
// next child when asked. Stepping runs over the indices 0 to (child count - 12); the last eleven
// children are only ever switched off.
#include "platform/engine/Engine.h"

namespace sh {

class weaponswitch : public Component {
 public:
  int selectedweapon = 0;  // index of the active child
  bool tru = false;        // a step to the next weapon has been asked for

  void Start() override;
  void Update() override;

  // Activates the child at `selectedweapon` and deactivates every other child.
  void SelectWeapon();
  // The entry for a scene control: asks for a step, taken in the next frame.
  void SwitchWeapon();
};

}  // namespace sh
