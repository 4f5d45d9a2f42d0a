/*
 * Trigger entry and exit parent and unparent the player found at start; if none was found, both do
 * nothing.
 */
#include "player/Moveplayyer.h"

#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/physics/Collider.h"

namespace sh {

void Moveplayyer::Start() { Player = GameObject::FindWithTag("Player"); }

void Moveplayyer::OnTriggerEnter(Collider& other) {
  // Compared by identity, so a collider on another object, even a child of the player, is ignored.
  if (!Player || &other.gameObject() != Player.get()) return;
  Log::Write("playerEnter");
  Player->transform().SetParent(&transform());
}

void Moveplayyer::OnTriggerExit(Collider& other) {
  if (!Player || &other.gameObject() != Player.get()) return;
  Log::Write("playerExit");
  Player->transform().SetParent(nullptr);
}

SH_REFLECT(Moveplayyer) {}

}  // namespace sh
