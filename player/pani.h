#pragma once
// A scrolling texture (running water): the main texture's offset follows the game clock along
// the texture's vertical axis, `scrollSpeed` repeats per second.
#include "platform/engine/Engine.h"

namespace sh {

class Renderer;

class pani : public Component {
 public:
  float scrollSpeed = 0.5f;
  Ref<Renderer> rend;  // the object's renderer, found at start

  void Start() override;
  void Update() override;
};

}  // namespace sh
