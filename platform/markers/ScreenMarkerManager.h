#pragma once
// The screen-marker package: markers drawn over targets in the level (an icon and a label), held
// by the scene's single manager. A marker whose hidden flag is set is not drawn. The front end
// draws the visible ones; the game adds a step to the manager's creation.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace sh {

struct ScreenMarker {
  Ref<GameObject> target;
  std::string icon;   // picture name
  std::string label;  // text under the icon
  bool hidden = false;
  Vec3 offset{0, 2, 0};  // above the target's position

  // Drawn this frame: not hidden and the target is present and active.
  bool visible() const;
  Vec3 worldPosition() const;
};

class ScreenMarkerManager : public Component {
 public:
  struct Hooks {
    // At the manager's creation, after the package's own set-up.
    std::function<void(ScreenMarkerManager&)> created;
  };
  static Hooks hooks;
  // The manager of the scene (the last one created).
  static Ref<ScreenMarkerManager> instance;

  std::vector<ScreenMarker> markers;  // one per level in the gameplay scene, by level index

  // Added by the game: the level index read at creation, and hiding every marker but one.
  int levelvalue = 0;
  void MarkHudsToNull(int index);

  void Awake() override;
  void OnDestroy() override;

  int AddMarker(GameObject* target, const std::string& icon, const std::string& label);
  // False for an index outside the list.
  bool SetHidden(int index, bool hidden);
  int count() const { return static_cast<int>(markers.size()); }
  int visibleCount() const;
};

}  // namespace sh
