#pragma once
// The kit's move trigger: a trigger volume that, when the player walks into it, sends the NPC it
// leads on to its next stop and, once there, turns it to face the player. A chain of them lets
// an NPC lead the player along a route: each trigger is switched on when the one before fires.
#include "platform/engine/Engine.h"

namespace sh {

class AI;

class MoveTrigger : public Component {
 public:
  Ref<AI> npcToMove;
  Ref<Transform> movePosition;  // the stop the NPC goes to
  bool runToPos = false;        // run there rather than walk
  Ref<GameObject> nextTrigger;  // switched on once this one has fired
  bool fired = false;

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  bool arrived_ = false;
};

}  // namespace sh
