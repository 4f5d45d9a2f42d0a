#include "hud/RadarView.h"

#include <algorithm>

#include "flow/SettingsKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/render/Screen.h"

namespace sh {

ScreenRect RadarView::cornerRect(float width, float height) {
  if (!(width > 0) || !(height > 0)) return {0, 0, 0, 0};
  float side = std::min(height * 0.3f, width * 0.4f), margin = height * 0.02f;
  // Below the timer and the pause button.
  return {1.0f - (side + margin) / width, 0.8f - side / height, side / width, side / height};
}

void RadarView::LateUpdate() {
  Camera* camera = GetComponent<Camera>();
  if (!camera) return;
  camera->setEnabled(Prefs::GetInt(keys::minimap) == 1 && centre);
  if (!camera->enabled()) return;
  camera->orthographic = true;
  camera->orthographicSize = range;
  camera->nearClipPlane = 1.0f;
  // Far past the markers below: the scene's haze thickens towards the far plane, and the dots
  // keep their colour only while that plane is far from them.
  camera->farClipPlane = height + 1000.0f;
  camera->rect = cornerRect(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  float yaw = heading ? heading->eulerAngles().y : 0.0f;
  transform().setPositionAndRotation(centre->position() + Vec3(0, height, 0), euler(90.0f, yaw, 0.0f));
}

SH_REFLECT(RadarView) {
  cls.field("height", &RadarView::height);
  cls.field("range", &RadarView::range);
}

}  // namespace sh
