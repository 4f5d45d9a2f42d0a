/*
 * Keeps a list of markers addressed by index, and one shared reference to the current manager.
 * AddMarker appends and gives the new index; hiding sets a flag instead of erasing, so indices
 * given out earlier still fit.
 */
#include "platform/markers/ScreenMarkerManager.h"

#include "platform/engine/Reflection.h"

namespace sh {

ScreenMarkerManager::Hooks ScreenMarkerManager::hooks;
Ref<ScreenMarkerManager> ScreenMarkerManager::instance;

bool ScreenMarker::visible() const { return !hidden && target && target->activeInHierarchy(); }

Vec3 ScreenMarker::worldPosition() const {
  return target ? target->transform().position() + offset : offset;
}

void ScreenMarkerManager::Awake() {
  instance = this;
  if (hooks.created) hooks.created(*this);
}

void ScreenMarkerManager::OnDestroy() {
  // A newer manager may have taken the slot in its Awake, and the old one must not clear it.
  if (instance == this) instance = nullptr;
}

void ScreenMarkerManager::MarkHudsToNull(int index) {
  // The marker at index keeps its flag as it was; an index outside the list hides them all.
  for (int i = 0; i < count(); ++i)
    if (i != index) markers[i].hidden = true;
}

int ScreenMarkerManager::AddMarker(GameObject* target, const std::string& icon, const std::string& label) {
  ScreenMarker m;
  m.target = target;
  m.icon = icon;
  m.label = label;
  markers.push_back(std::move(m));
  return count() - 1;
}

bool ScreenMarkerManager::SetHidden(int index, bool hidden) {
  if (index < 0 || index >= count()) return false;
  markers[index].hidden = hidden;
  return true;
}

int ScreenMarkerManager::visibleCount() const {
  int n = 0;
  for (auto& m : markers) n += m.visible();
  return n;
}

SH_REFLECT(ScreenMarkerManager) {
  cls.field("levelvalue", &ScreenMarkerManager::levelvalue);
  cls.method("MarkHudsToNull", &ScreenMarkerManager::MarkHudsToNull);
}

}  // namespace sh
