/*
 * Maps level time to a cell number and writes that cell's offset and scale to the material. Start
 * switches the component off for an empty grid or a missing renderer, so Update can divide by the
 * cell counts.
 */
#include "player/sprite_sheet.h"

#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/Renderer.h"

namespace sh {

void sprite_sheet::Start() {
  if (_uvTieX < 1 || _uvTieY < 1) {
    // No cells to show: the sheet would divide by zero.
    Log::Write("sprite_sheet on " + gameObject().name() + ": " + std::to_string(_uvTieX) + " x " +
               std::to_string(_uvTieY) + " cells; switched off");
    setEnabled(false);
    return;
  }
  _size = Vec2(1.0f / static_cast<float>(_uvTieX), 1.0f / static_cast<float>(_uvTieY));
  _myRenderer = GetComponent<Renderer>();
  if (!_myRenderer) setEnabled(false);
}

void sprite_sheet::Update() {
  if (!_myRenderer) return;
  int cells = _uvTieX * _uvTieY;
  // Wrapped as a long long before narrowing to int: 2.5 s at 10 per second on 4 x 4 cells gives 25
  // % 16 = 9.
  int index = static_cast<int>(static_cast<long long>(Time::timeSinceLevelLoad() * static_cast<float>(_fps)) % cells);
  if (index == _lastIndex) return;
  int u = index % _uvTieX;
  int v = index / _uvTieY;  // by the number of rows, as the sheets are laid out
  Material& m = _myRenderer->material;
  // Offsets count from the bottom: row 0 of 4 gets 1 - 0.25 - 0 = 0.75.
  m.SetTextureOffset("_MainTex", Vec2(_size.x * static_cast<float>(u), 1.0f - _size.y - _size.y * static_cast<float>(v)));
  m.SetTextureScale("_MainTex", _size);
  _lastIndex = index;
}

SH_REFLECT(sprite_sheet) {
  cls.field("_uvTieX", &sprite_sheet::_uvTieX);
  cls.field("_uvTieY", &sprite_sheet::_uvTieY);
  cls.field("_fps", &sprite_sheet::_fps);
  cls.field("_lastIndex", &sprite_sheet::_lastIndex);
}

}  // namespace sh
