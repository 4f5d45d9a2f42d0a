/*
 * Clears the parent in Awake; nothing else here runs afterwards.
 */
#include "player/nullParent.h"

#include "platform/engine/Reflection.h"

namespace sh {

void nullParent::Awake() { transform().SetParent(nullptr); }

SH_REFLECT(nullParent) {}

}  // namespace sh
