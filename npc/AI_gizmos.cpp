// NPC agent: the perception aids of the debug view — where the NPC stands, where its eyes are,
// which way it faces, the last point it saw its target at and whether that line is clear.
#include "npc/AI.h"

#include "platform/engine/render/Gizmos.h"

namespace sh {

void AI::OnDrawGizmos() {
  if (!drawDebugGizmos) return;
  constexpr float kRadius = 0.2f;
  const Transform& t = transform();
  const Vec3 position = t.position();
  Gizmos::color = Color::yellow();
  Gizmos::DrawSphere(position, kRadius);
  Gizmos::color = Color::red();
  Gizmos::DrawSphere(position + vec::up * eyeHeight, kRadius);

  const Vec3 eye = position + t.up() * eyeHeight;
  Gizmos::color = Physics::Linecast(eye, lastVisibleTargetPosition) ? Color::red() : Color::green();
  Gizmos::DrawLine(eye, lastVisibleTargetPosition);
  Gizmos::DrawSphere(lastVisibleTargetPosition, kRadius);
  if (target) {
    Gizmos::color = Color::yellow();
    Gizmos::DrawLine(eye, target->position() + t.up() * targetEyeHeight);
  }
  Gizmos::color = Color::green();
  Gizmos::DrawSphere(eye + t.forward() * 0.6f, kRadius);
}

}  // namespace sh
