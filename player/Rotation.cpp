/*
 * The turn is scaled by frame time: a 0.02 s frame gives 1 degree.
 */
#include "player/Rotation.h"

#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"

namespace sh {

void Rotation::Update() { transform().Rotate(vec::forward, kDegreesPerSecond * Time::deltaTime(), Space::World); }

SH_REFLECT(Rotation) {}

}  // namespace sh
