#pragma once
// A designer's hook: calls the bound handlers when an object with the given tag (any object when
// the tag is empty) touches this object's collider.
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Controls.h"

namespace sh {

class Collider;

class ContactEvent : public Component {
 public:
  std::string otherTag;
  ControlEvent<> onContact;

  void OnTriggerEnter(Collider& other) override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  void touchedBy(const GameObject& other);
};

}  // namespace sh
