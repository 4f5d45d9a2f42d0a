#include "platform/kit/ViewFollow.h"

#include "platform/engine/Reflection.h"
#include "platform/kit/PlayerCharacter.h"

namespace sh {

void KitViewFollow::LateUpdate() {
  if (PlayerCharacter* p = PlayerCharacter::instance.get()) transform().setPosition(p->transform().position());
}

SH_REFLECT(KitViewFollow) {}

}  // namespace sh
