/*
 * Counts cash on contact. Both contact callbacks lead to touchedBy, which reads the total from
 * Prefs, adds to it, stores it and only then refreshes the label and shows the shared object. No
 * item keeps the total itself, so several items add up in turn.
 */
#include "player/pickup.h"

#include <limits>
#include <string>

#include "flow/SettingsKeys.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/ui/Controls.h"

namespace sh {

Ref<GameObject> pickup::house;

int pickup::AddCash(int total) {
  constexpr int kMax = std::numeric_limits<int>::max();
  // Comparing with the limit less 100 keeps the sum from overflowing: with a 32-bit int,
  // 2147483600 is held at 2147483647, while 250 gives 350.
  return total > kMax - kCashPerPickup ? kMax : total + kCashPerPickup;
}

void pickup::Start() {
  if (GameObject* score = GameObject::FindWithTag("score")) cashText = score->GetComponent<Text>();
  if (cashText) cashText->text = std::to_string(Prefs::GetInt(keys::TotalCash));
  else Log::Write("pickup on " + gameObject().name() + ": no label tagged score");
  // The first pickup to start hides the object; later ones no longer find it and share it.
  if (GameObject* home = GameObject::FindWithTag("home")) house = home;
  if (house) house->SetActive(false);
}

void pickup::OnTriggerEnter(Collider& other) { touchedBy(other.gameObject()); }

void pickup::OnCollisionEnter(const Collision& collision) {
  if (collision.gameObject) touchedBy(*collision.gameObject);
}

void pickup::touchedBy(const GameObject& other) {
  if (!other.CompareTag("pickup")) return;
  Log::Write("Pickup");
  int total = AddCash(Prefs::GetInt(keys::TotalCash));
  Prefs::SetInt(keys::TotalCash, total);
  if (cashText) cashText->text = std::to_string(total);
  if (house) house->SetActive(true);
}

void pickup::Pick() {
  Destroy(&gameObject());
  Log::Write("PAssenger");
}

SH_REFLECT(pickup) {
  // The gameplay scene binds a contact event to this name, so the string must stay in step.
  cls.method("Pick", &pickup::Pick);
}

}  // namespace sh
