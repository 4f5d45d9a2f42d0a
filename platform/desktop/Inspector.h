#pragma once
// The debug view's inspector: the scene's objects as a tree, and the selected object's
// placement, flags and every component's reflected fields (editable) and argument-free methods.
#include "platform/engine/Ref.h"

namespace sh {
class GameObject;
}

namespace sh::desktop {

class Inspector {
 public:
  // Draws the inspector window (inside an ImGui frame).
  void draw();

 private:
  void drawTree(GameObject& object);
  void drawSelected(GameObject& object);
  Ref<GameObject> selected_;
};

}  // namespace sh::desktop
