#pragma once
// A sprite-sheet animation: shows one cell of its renderer's main texture at a time, `_fps`
// cells per second, top-left cell first, along a row and then down to the next.
#include "platform/engine/Engine.h"

namespace sh {

class Renderer;

class sprite_sheet : public Component {
 public:
  int _uvTieX = 1;  // cells across the texture
  int _uvTieY = 1;  // cells down the texture
  int _fps = 10;
  Vec2 _size{1, 1};  // one cell's size in texture coordinates, set at start
  Ref<Renderer> _myRenderer;
  int _lastIndex = -1;  // the cell shown last

  void Start() override;
  void Update() override;
};

}  // namespace sh
