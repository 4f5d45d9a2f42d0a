/*
 * Keeps the scenes in a list where a scene's position is its build index, so the order of
 * registration decides the numbering. Both LoadScene forms settle on a valid index and pass it to
 * the engine; true means that the request was made, while an unknown scene is logged and gives
 * false.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace sh {
namespace {
struct Entry {
  std::string name;
  SceneManager::Builder builder;
};
std::vector<Entry>& registry() {
  static std::vector<Entry> r;
  return r;
}
}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) {
  for (auto& e : registry())
    if (e.name == name) {
      // Registering a known name replaces its builder in place, so the build indices stay as they
      // were.
      e.builder = std::move(builder);
      return;
    }
  registry().push_back({name, std::move(builder)});
}

void SceneManager::ClearRegistry() { registry().clear(); }
int SceneManager::sceneCount() { return static_cast<int>(registry().size()); }

std::string SceneManager::nameAt(int i) {
  return i >= 0 && i < sceneCount() ? registry()[i].name : std::string();
}

int SceneManager::indexOf(const std::string& name) {
  for (int i = 0; i < sceneCount(); ++i)
    if (registry()[i].name == name) return i;
  return -1;
}

// The pointer leads into the list, so it must not be kept across a Register that adds a scene or a
// ClearRegistry.
const SceneManager::Builder* SceneManager::builderAt(int i) {
  return i >= 0 && i < sceneCount() ? &registry()[i].builder : nullptr;
}

bool SceneManager::LoadScene(const std::string& name) {
  int i = indexOf(name);
  if (i < 0) {
    Log::Write("Scene '" + name + "' is not in the build order");
    return false;
  }
  Engine::get().requestSceneLoad(i);
  return true;
}

bool SceneManager::LoadScene(int i) {
  if (i < 0 || i >= sceneCount()) {
    Log::Write("Scene with build index " + std::to_string(i) + " is not in the build order");
    return false;
  }
  Engine::get().requestSceneLoad(i);
  return true;
}

Scene SceneManager::GetActiveScene() {
  int i = Engine::get().activeSceneIndex();
  // An active index outside the list reads as an empty name with index -1.
  return {nameAt(i), i >= 0 && i < sceneCount() ? i : -1};
}

}  // namespace sh
