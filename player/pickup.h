#pragma once
// A cash item: each touch by an object tagged "pickup" (the player's cash collector) adds 100 to
// the stored cash total, shows it on the label tagged "score" and shows the object tagged "home".
// The touching object is left in place; the item itself goes when its scene calls Pick.
#include "platform/engine/Engine.h"

namespace sh {

class Collider;
class Text;

class pickup : public Component {
 public:
  static constexpr int kCashPerPickup = 100;

  Ref<Text> cashText;           // the label tagged "score", found at start
  static Ref<GameObject> house;  // the object tagged "home", shared by every pickup

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnCollisionEnter(const Collision& collision) override;

  // Removes the item at once.
  void Pick();

  // `total` plus one pickup's cash, held at the largest storable total instead of wrapping.
  static int AddCash(int total);

 private:
  void touchedBy(const GameObject& other);
};

}  // namespace sh
