/*
 * Copies the slider's value to the emitter on each update; both references must be set by then.
 */
#include "audio/Music_Controller.h"

#include "platform/engine/Reflection.h"

namespace sh {

void Music_Controller::Update() { music->setVolume(volume->value()); }

SH_REFLECT(Music_Controller) {}

}  // namespace sh
