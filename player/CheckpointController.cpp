/*
 * Start switches every listed checkpoint off and turns on the first live one. Its event calls
 * CheckpointActivated here, which moves the index on and hands the next live checkpoint to
 * SetCurrentCheckpoint. The controller is subscribed to one checkpoint at a time.
 */
#include "player/CheckpointController.h"

#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "player/Checkpoint.h"

namespace sh {

int CheckpointController::present(int from) {
  int n = static_cast<int>(CheckpointsList.size());
  // Null entries are skipped: with a live checkpoint at 0, none at 1 and one at 2, present(1)
  // returns 2.
  int i = from;
  while (i < n && !CheckpointsList[static_cast<size_t>(i)]) ++i;
  if (i != from && !gapLogged_) {
    Log::Write("CheckpointController on " + gameObject().name() + ": checkpoint " + std::to_string(from) +
               " is missing; the chain goes on with the next one");
    gapLogged_ = true;
  }
  return i;
}

void CheckpointController::Start() {
  if (CheckpointsList.empty()) return;
  for (const Ref<Checkpoint>& c : CheckpointsList)
    if (c) c->gameObject().SetActive(false);
  CheckpointId = present(0);
  if (CheckpointId < static_cast<int>(CheckpointsList.size()))
    SetCurrentCheckpoint(CheckpointsList[static_cast<size_t>(CheckpointId)].get());
}

void CheckpointController::SetCurrentCheckpoint(Checkpoint* c) {
  // The old checkpoint is unsubscribed before the new one is stored, since CurrentCheckpoint is
  // the only handle on it here.
  if (CurrentCheckpoint) {
    CurrentCheckpoint->gameObject().SetActive(false);
    CurrentCheckpoint->CheckpointActivated.RemoveCall(*this, "CheckpointActivated");
  }
  CurrentCheckpoint = c;
  if (!c) return;
  c->CheckpointActivated.AddCall(*this, "CheckpointActivated");
  c->gameObject().SetActive(true);
}

void CheckpointController::CheckpointActivated() {
  CheckpointId = present(CheckpointId + 1);
  if (CheckpointId < static_cast<int>(CheckpointsList.size())) {
    SetCurrentCheckpoint(CheckpointsList[static_cast<size_t>(CheckpointId)].get());
  } else if (CurrentCheckpoint) {
    // Past the last checkpoint the index equals the list's length and the final marker goes dark.
    CurrentCheckpoint->gameObject().SetActive(false);
    CurrentCheckpoint->CheckpointActivated.RemoveCall(*this, "CheckpointActivated");
  }
}

SH_REFLECT(CheckpointController) {
  cls.field("CheckpointId", &CheckpointController::CheckpointId);
  cls.method("CheckpointActivated", &CheckpointController::CheckpointActivated);
}

}  // namespace sh
