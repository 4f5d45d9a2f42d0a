/*
 * Logs and plays one click per call, through a method registered by name for reflection.
 */
#include "audio/soundclick.h"

#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"

namespace sh {

void soundclick::PlaySound() {
  Log::Write("sound");
  source->PlayOneShot(click);
}

SH_REFLECT(soundclick) { cls.method("PlaySound", &soundclick::PlaySound); }

}  // namespace sh
