#include "player/pani.h"

#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/Renderer.h"

namespace sh {

void pani::Start() { rend = GetComponent<Renderer>(); }

void pani::Update() {
  // An absolute offset from the clock, so that it never drifts.
  if (rend) rend->material.SetTextureOffset("_MainTex", Vec2(0, -(Time::time() * scrollSpeed)));
}

SH_REFLECT(pani) {
  cls.field("scrollSpeed", &pani::scrollSpeed);
}

}  // namespace sh
