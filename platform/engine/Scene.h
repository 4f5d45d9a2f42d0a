#pragma once
// Scenes: builders registered by name in a build order; loading happens at the end of the frame.
#include <functional>
#include <string>
#include <vector>

namespace sh {

struct Scene {
  std::string name;
  int buildIndex = -1;
  bool valid() const { return buildIndex >= 0; }
};

class SceneManager {
 public:
  using Builder = std::function<void()>;
  // Appends a scene to the build order (or replaces the builder of a known name).
  static void Register(const std::string& name, Builder builder);
  static void ClearRegistry();
  static int sceneCount();
  static std::string nameAt(int buildIndex);  // "" outside the build order
  static int indexOf(const std::string& name);  // -1 when unknown
  static const Builder* builderAt(int buildIndex);

  // Both return false (and log a line) for a scene that is not in the build order.
  static bool LoadScene(const std::string& name);
  static bool LoadScene(int buildIndex);
  // The active scene; invalid before the first load.
  static Scene GetActiveScene();
};

}  // namespace sh
