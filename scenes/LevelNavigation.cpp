/*
 * Bakes the navigation mesh in Start instead of at scene load, and only then switches on the
 * objects that wait for it. Both ways of baking borrow the shared settings and put them back.
 */
#include "scenes/LevelNavigation.h"

#include "platform/engine/Reflection.h"
#include "platform/engine/navigation/NavMesh.h"

namespace sh {

void LevelNavigation::Awake() { NavigationService::get().deferSceneBake(); }

void LevelNavigation::Start() {
  Bake();
  for (const Ref<GameObject>& g : afterBake)
    if (g) g->SetActive(true);
}

// The deduced return type requires this definition to stand before Bake and BakeAhead, which use
// it.
template <class F>
auto LevelNavigation::withSettings(F f) {
  NavBakeSettings saved = NavMesh::bakeSettings;
  NavMesh::bakeSettings.cellSize = cellSize;
  NavMesh::bakeSettings.cellHeight = cellHeight;
  NavMesh::bakeSettings.tileSize = tileSize;
  // The destructor runs after f has returned or thrown, so f sees this component's values and
  // later bakes the saved ones.
  struct Restore {
    NavBakeSettings settings;
    ~Restore() { NavMesh::bakeSettings = settings; }
  } restore{saved};
  return f();
}

bool LevelNavigation::Bake() { return withSettings([] { return NavMesh::Bake(); }); }

void LevelNavigation::BakeAhead(const std::vector<GameObject*>& switchedOn) {
  withSettings([&] { NavMesh::BakeAhead(switchedOn); });
}

SH_REFLECT(LevelNavigation) {
  cls.order(-99);  // right after the game manager (-100) has switched the level on
  cls.field("cellSize", &LevelNavigation::cellSize);
  cls.field("cellHeight", &LevelNavigation::cellHeight);
  cls.field("tileSize", &LevelNavigation::tileSize);
  cls.method("Bake", &LevelNavigation::Bake);
}

}  // namespace sh
