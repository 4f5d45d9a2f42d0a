#pragma once
// A screen marker over a world target (the level's goal): a copy of the marker template under the
// HUD, placed every frame at the target's screen point and hidden while the target lies on or
// behind the plane through the camera at right angles to its view.
#include "platform/engine/Engine.h"
#include "platform/engine/render/Camera.h"

namespace sh {

class HUDWypoint : public Component {
 public:
  Ref<GameObject> hud;     // the HUD container that receives the marker
  Prefab HudMarker;        // the marker template; carries an Image
  Ref<GameObject> target;  // what the marker points at

  void Start() override;
  void Update() override;

  GameObject* marker() const { return wp.get(); }

 private:
  Ref<Camera> cam;
  Ref<GameObject> wp;
};

}  // namespace sh
