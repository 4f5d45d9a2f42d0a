/*
 * Tells the two tags apart on a solid collision and only writes a log line; other objects are
 * passed over silently.
 */
#include "player/collision.h"

#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/physics/Physics.h"

namespace sh {

void collision::OnCollisionEnter(const Collision& hit) {
  if (!hit.gameObject) return;
  if (hit.gameObject->CompareTag("finish")) Log::Write("Levelcomplete");
  else if (hit.gameObject->CompareTag("enem")) Log::Write("game over");
}

SH_REFLECT(collision) {}

}  // namespace sh
