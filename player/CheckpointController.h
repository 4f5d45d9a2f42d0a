#pragma once
// A chain of checkpoints reached in list order: only the current one is active (it is the
// visible marker); reaching it activates the next, and after the last none is active.
#include <vector>

#include "platform/engine/Engine.h"

namespace sh {

class Checkpoint;

class CheckpointController : public Component {
 public:
  std::vector<Ref<Checkpoint>> CheckpointsList;
  Ref<Checkpoint> CurrentCheckpoint;
  int CheckpointId = 0;  // index of the current checkpoint in the list

  void Start() override;
  // Makes `c` the one active checkpoint and subscribes to it.
  void SetCurrentCheckpoint(Checkpoint* c);
  // The current checkpoint was reached: on to the next, or the chain is finished.
  void CheckpointActivated();

 private:
  // The first index from `from` on with a live checkpoint (the list's length when none); a gap
  // is logged once.
  int present(int from);
  bool gapLogged_ = false;
};

}  // namespace sh
