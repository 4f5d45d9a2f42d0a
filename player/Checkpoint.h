#pragma once
// One checkpoint of a chain: reached when anything enters its trigger volume, or through
// FinishCrocodile. Reaching it calls its callback list, to which the chain's controller
// subscribes while this is the current checkpoint.
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Controls.h"

namespace sh {

class Collider;

class Checkpoint : public Component {
 public:
  ControlEvent<> CheckpointActivated;

  void OnTriggerEnter(Collider& other) override;
  // Logs "Finish", then acts as a trigger entry (for a caller set in the scene).
  void FinishCrocodile();

 private:
  void Reached();
};

}  // namespace sh
