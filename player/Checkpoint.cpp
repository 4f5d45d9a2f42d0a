/*
 * Both ways of reaching the checkpoint end in Reached, which logs and then runs the subscribed
 * callbacks; with no subscriber it only logs.
 */
#include "player/Checkpoint.h"

#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"

namespace sh {

void Checkpoint::OnTriggerEnter(Collider&) { Reached(); }

void Checkpoint::FinishCrocodile() {
  Log::Write("Finish");
  Reached();
}

void Checkpoint::Reached() {
  Log::Write("Cube");
  if (CheckpointActivated.listenerCount() > 0) CheckpointActivated.Invoke();
}

SH_REFLECT(Checkpoint) {
  cls.method("FinishCrocodile", &Checkpoint::FinishCrocodile);
}

}  // namespace sh
