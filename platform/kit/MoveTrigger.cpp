#include "platform/kit/MoveTrigger.h"

#include "npc/AI.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/physics/Collider.h"
#include "platform/kit/PlayerCharacter.h"

namespace sh {

// The NPC is the player's guide from the start: it leaves the group's move orders alone and is
// not called along with the use control.
void MoveTrigger::Awake() {
  if (AI* npc = npcToMove.get()) {
    npc->leadPlayer = true;
    npc->followOnUse = false;
  }
}

void MoveTrigger::OnTriggerEnter(Collider& other) {
  AI* npc = npcToMove.get();
  if (fired || !npc || !movePosition || !other.gameObject().GetComponentInParent<PlayerCharacter>()) return;
  if (!npc->isActiveAndEnabled()) return;  // a dead guide leads no more
  fired = true;
  npc->followed = true;
  npc->GoToPosition(movePosition->position(), runToPos);
  if (GameObject* next = nextTrigger.get()) next->SetActive(true);
}

void MoveTrigger::Update() {
  AI* npc = npcToMove.get();
  if (!fired || arrived_ || !npc || !npc->isActiveAndEnabled() || !movePosition) return;
  if (distance(npc->transform().position(), movePosition->position()) > npc->pickNextDestDist) return;
  // At the stop: face the player, who is on the way.
  arrived_ = true;
  npc->followed = false;
  if (npc->playerTransform && npc->attackFinished && !npc->turning) {
    npc->cancelRotate = false;
    npc->StartTurn(npc->playerTransform->position(), 10.0f, 2.0f, false);
  }
}

SH_REFLECT(MoveTrigger) {
  cls.field("runToPos", &MoveTrigger::runToPos);
  cls.field("fired", &MoveTrigger::fired);
}

}  // namespace sh
