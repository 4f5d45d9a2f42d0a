#pragma once
// A carrier: the player standing in its trigger volume becomes its child and moves with it;
// leaving the volume puts the player back at the scene root.
#include "platform/engine/Engine.h"

namespace sh {

class Collider;

class Moveplayyer : public Component {
 public:
  Ref<GameObject> Player;  // the object tagged "Player", found at start

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace sh
