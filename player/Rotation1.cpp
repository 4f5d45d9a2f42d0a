/*
 * The negated speed is scaled by frame time: 500 gives -10 degrees in 0.02 s.
 */
#include "player/Rotation1.h"

#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"

namespace sh {

void Rotation1::Update() { transform().Rotate(vec::forward, -speed * Time::deltaTime(), Space::World); }

SH_REFLECT(Rotation1) {
  cls.field("speed", &Rotation1::speed);
}

}  // namespace sh
