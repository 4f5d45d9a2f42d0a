/*
 * Keeps one index, vIndex, that paging changes and Update turns into visible objects on every
 * frame. Button texts arrive in ButtonClick: "unlock" compares the stored level progress with the
 * requirement and opens one of two dialogs, and "yes" in the confirmation stores the vehicle's
 * flag. Lock images and buttons are refreshed on paging, the requirement labels on each frame.
 */
#include "flow/VehicleSelection.h"

#include "flow/SettingsKeys.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reflection.h"

namespace sh {
namespace {
std::string vehicleKey(int vehicle) { return keys::VehiclePrefix + std::to_string(vehicle); }
constexpr int kStoredFlags = 4;  // "v0".."v3"
}  // namespace

bool VehicleSelection::IsUnlocked(int vehicle) {
  return vehicle == 0 || Prefs::GetInt(vehicleKey(vehicle)) != 0;
}

int VehicleSelection::RequiredUnlockLevel(int vehicle) { return vehicle == 1 ? 2 : 6; }

void VehicleSelection::Start() { NextBtn->SetActive(true); }

void VehicleSelection::Update() {
  // Hiding all first means at most one stays visible. An index outside the list, which can be set
  // by name, shows none.
  for (auto& v : vehicles) v->SetActive(false);
  if (vIndex >= 0 && vIndex < static_cast<int>(vehicles.size())) vehicles[vIndex]->SetActive(true);

  bool unlocked;
  if (vIndex == 0) {
    // Runs each frame while vehicle 0 is shown, so its lock objects and both dialogs cannot stay
    // open.
    UnLockVehicles();
    unlocked = true;
  } else {
    unlocked = Prefs::GetInt(vehicleKey(vIndex)) == 1;
  }

  // A locked vehicle other than 1 or 2 matches no branch, and the labels keep their last state.
  if (unlocked)
    showLabels(false, false);
  else if (vIndex == 1)
    showLabels(true, false);
  else if (vIndex == 2)
    showLabels(false, true);
}

void VehicleSelection::showLabels(bool first, bool second) {
  // The size checks allow a scene with fewer than two labels.
  if (UnlockLable.size() > 0) UnlockLable[0]->SetActive(first);
  if (UnlockLable.size() > 1) UnlockLable[1]->SetActive(second);
}

// From 0 a step of -1 gives -1 % 3 = -1, then +3 and % 3 give 2, the last vehicle.
void VehicleSelection::page(int step) {
  // Wraps within the reachable vehicles; an index set out of range from outside is brought back.
  vIndex = (((vIndex + step) % kVehicles) + kVehicles) % kVehicles;
  bool unlocked = IsUnlocked(vIndex);
  vlockImages->SetActive(!unlocked);
  unlockBtns->SetActive(!unlocked);
  NextBtn->SetActive(unlocked);
  Prefs::SetInt(keys::VehicleIndex, vIndex);
}

void VehicleSelection::ButtonClick(std::string btnName) {
  if (btnName == "left") {
    page(-1);
  } else if (btnName == "right") {
    page(+1);
  } else if (btnName == "unlock") {
    UnlockLevelCheck();
  } else if (btnName == "yes") {
    showLabels(false, false);
    // UnLockVehicles only hides lock objects and dialogs; the lasting change is the flag written
    // by UnlockedVehicles, which Update reads on the next frame.
    UnLockVehicles();
    UnlockedVehicles();
    NextBtn->SetActive(true);
    unlockDialogue->SetActive(false);
  } else if (btnName == "no") {
    NoUnlockLevelDialogue->SetActive(false);
    unlockDialogue->SetActive(false);
  }
}

void VehicleSelection::UnLockVehicles() {
  vlockImages->SetActive(false);
  unlockBtns->SetActive(false);
  NoUnlockLevelDialogue->SetActive(false);
  unlockDialogue->SetActive(false);
}

void VehicleSelection::UnlockLevelCheck() {
  // Exactly one of the two dialogs ends up open. With a stored level of 2, vehicle 1 gets the
  // confirmation and vehicle 2, which needs 6, the refusal.
  bool met = Prefs::GetInt(keys::UnlockLevel) >= RequiredUnlockLevel(vIndex);
  unlockDialogue->SetActive(met);
  NoUnlockLevelDialogue->SetActive(!met);
}

void VehicleSelection::UnlockedVehicles() {
  // The range check keeps stray keys such as "v-1" out of the store.
  if (vIndex >= 0 && vIndex < kStoredFlags) Prefs::SetInt(vehicleKey(vIndex), 1);
}

SH_REFLECT(VehicleSelection) {
  cls.field("vIndex", &VehicleSelection::vIndex);
  cls.method("ButtonClick", &VehicleSelection::ButtonClick);
  cls.method("UnLockVehicles", &VehicleSelection::UnLockVehicles);
  cls.method("UnlockLevelCheck", &VehicleSelection::UnlockLevelCheck);
  cls.method("UnlockedVehicles", &VehicleSelection::UnlockedVehicles);
}

}  // namespace sh
