/*
 * Trigger entries and solid collisions share one tag test, so either kind of contact fires
 * onContact.
 */
#include "player/ContactEvent.h"

#include "platform/engine/Reflection.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace sh {

void ContactEvent::OnTriggerEnter(Collider& other) { touchedBy(other.gameObject()); }

void ContactEvent::OnCollisionEnter(const Collision& collision) {
  // A collision may carry no object; it is then ignored, even with an empty tag.
  if (collision.gameObject) touchedBy(*collision.gameObject);
}

void ContactEvent::touchedBy(const GameObject& other) {
  if (otherTag.empty() || other.CompareTag(otherTag)) onContact.Invoke();
}

SH_REFLECT(ContactEvent) {
  cls.field("otherTag", &ContactEvent::otherTag);
}

}  // namespace sh
