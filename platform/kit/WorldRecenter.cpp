/*
 * Slides the scene's roots back together once this object strays past the threshold in x and z, so
 * the distances between them stay the same.
 */
#include "platform/kit/WorldRecenter.h"

#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"

namespace sh {

void WorldRecenter::LateUpdate() {
  Vec3 p = transform().position();
  // Compares squares, so no square root is taken: at 2000 the sum must exceed 4,000,000.
  if (p.x * p.x + p.z * p.z > threshold * threshold) Recenter();
}

void WorldRecenter::Recenter() {
  Vec3 p = transform().position();
  Vec3 shift(-p.x, 0.0f, -p.z);
  std::vector<GameObject*> roots = Engine::get().roots();
  for (GameObject* r : roots)
    if (!r->destroyRequested()) r->transform().setPosition(r->transform().position() + shift);
  lastRecenterTime = Time::time();
}

SH_REFLECT(WorldRecenter) {
  cls.field("threshold", &WorldRecenter::threshold);
  cls.field("lastRecenterTime", &WorldRecenter::lastRecenterTime);
  cls.method("Recenter", &WorldRecenter::Recenter);
}

}  // namespace sh
