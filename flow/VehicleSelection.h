#pragma once
// The vehicle-selection panel: pages through the vehicles, shows which are locked and unlocks one
// once enough levels are open. Stores "VehicleIndex" and the flags "v0".."v3".
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace sh {

class VehicleSelection : public Component {
 public:
  static constexpr int kVehicles = 3;  // vehicles reachable by paging

  Ref<GameObject> left, right, unLockBtn;   // no behaviour
  std::vector<Ref<GameObject>> vehicles;    // one display object per vehicle
  std::vector<int> prices;                  // no behaviour: unlocking costs nothing
  Ref<GameObject> vlockImages;              // shown for a locked vehicle
  Ref<GameObject> unlockBtns;               // shown for a locked vehicle
  Ref<GameObject> NextBtn;                  // continues with the shown vehicle; only when unlocked
  std::vector<Ref<GameObject>> UnlockLable; // requirement labels of vehicles 1 and 2
  Ref<GameObject> unlockDialogue;           // confirmation, offered when the requirement is met
  Ref<GameObject> NoUnlockLevelDialogue;    // shown when the requirement is not met
  int vIndex = 0;                           // the vehicle shown

  void Start() override;
  void Update() override;
  // "left", "right", "unlock", "yes" or "no"; any other text does nothing.
  void ButtonClick(std::string btnName);
  void UnLockVehicles();
  void UnlockLevelCheck();
  void UnlockedVehicles();

  // Vehicle 0 is always unlocked; vehicle N when "vN" holds a non-zero value.
  static bool IsUnlocked(int vehicle);
  // "UnlockLevel" needed: 2 for vehicle 1, 6 for any other.
  static int RequiredUnlockLevel(int vehicle);

 private:
  void page(int step);
  void showLabels(bool first, bool second);
};

}  // namespace sh
