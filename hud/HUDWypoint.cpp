/*
 * Copies the marker template once in Start, then moves that copy to the target's screen point in
 * each Update. Hiding switches off the image and not the object, so the copy can be shown again.
 */
#include "hud/HUDWypoint.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/ui/Controls.h"

namespace sh {

void HUDWypoint::Start() {
  cam = GetComponentInChildren<Camera>();
  wp = Instantiate(HudMarker);
  if (wp && hud) wp->transform().SetParent(&hud->transform(), true);
}

void HUDWypoint::Update() {
  if (!wp || !target) return;
  Image* image = wp->GetComponent<Image>();
  if (!image) return;
  // Without a camera there is no view to place the marker in.
  Camera* view = cam ? cam.get() : Camera::main();
  if (!view) {
    image->setEnabled(false);
    return;
  }
  Vec3 eye = view->transform().position();
  Vec3 toTarget = target->transform().position() - eye;
  float along = glm::dot(normalizedOrZero(toTarget), view->transform().forward());
  // Written as a negation so that a NaN hides the marker as well as zero or a negative value.
  if (!(along > 0.0f)) {
    image->setEnabled(false);
    return;
  }
  image->setEnabled(true);
  Vec3 screen = view->WorldToScreenPoint(target->transform().position());
  if (auto* rt = wp->GetComponent<RectTransform>()) rt->SetScreenPosition(Vec2(screen.x, screen.y));
}

SH_REFLECT(HUDWypoint) {}

}  // namespace sh
