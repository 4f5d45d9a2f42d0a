/*
 * Moves its object to the player's position raised by eyeOffset, after the frame's Updates; with
 * no player it stays where it is.
 */
#include "platform/kit/ViewFollow.h"

#include "platform/engine/Reflection.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/PlayerMovement.h"

namespace sh {

void KitViewFollow::LateUpdate() {
  PlayerCharacter* p = PlayerCharacter::instance.get();
  if (!p) return;
  const PlayerMovement* m = p->movement();
  transform().setPosition(p->transform().position() + Vec3(0, m ? m->eyeOffset : 0.0f, 0));
}

SH_REFLECT(KitViewFollow) {}

}  // namespace sh
