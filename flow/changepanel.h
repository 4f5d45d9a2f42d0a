#pragma once
// Two panels shown one at a time, switched by a pair of arrow buttons.
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace sh {

class changepanel : public Component {
 public:
  Ref<GameObject> lft, rght;               // the arrow buttons (no behaviour)
  std::vector<Ref<GameObject>> scenepanel;  // the two panels
  int vindex = 0;                           // the panel shown

  void Update() override;
  // "rght" shows the next panel, "lft" the previous one, wrapping; other texts do nothing.
  void SceneClick(std::string click);
};

}  // namespace sh
