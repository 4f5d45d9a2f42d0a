#pragma once
// Camera: a perspective view along its object's forward (+z) axis, y up, left-handed. Screen
// points are pixels from the bottom-left of the screen; viewport points run 0..1 over the
// camera's own rectangle; the z of a projected point is its depth in world units along the view
// direction (negative behind the camera).
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Math.h"
#include "platform/engine/render/Color.h"
#include "platform/engine/render/Screen.h"

namespace sh {

class Renderer;

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  // An orthographic view shows the world without perspective, orthographicSize units from its
  // centre to its top edge (a map's view from above).
  bool orthographic = false;
  float orthographicSize = 5.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  unsigned cullingMask = LayerMask::kAll;  // layers this camera draws
  // Normalised rectangle of the screen the camera draws into (x, y, width, height).
  ScreenRect rect{0, 0, 1, 1};
  float depth = 0.0f;  // cameras draw in ascending depth
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

  // The first enabled camera on an active object tagged "MainCamera", or nullptr.
  static Camera* main();
  // Enabled cameras on active objects, in drawing order (by depth, then scene order).
  static std::vector<Camera*> allCameras();

  ScreenRect pixelRect() const;
  float aspect() const;
  // Perspective projection with depth mapped to -1..1 (the front end's clip space).
  Mat4 projectionMatrix() const;
  // World to camera space (camera at the origin looking along +z); the object's scale is ignored.
  Mat4 worldToCameraMatrix() const;

  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // A world point at viewport (x, y) and depth z in front of the camera.
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  // Ray from the near plane through a viewport point (z is ignored).
  Ray ViewportPointToRay(const Vec3& viewport) const;
  // Ray from the near plane through a screen point in pixels (z is ignored).
  Ray ScreenPointToRay(const Vec3& screen) const;
  // Whether the camera draws objects on that layer.
  bool rendersLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }
  // Enabled renderers on active objects whose layer this camera draws.
  std::vector<Renderer*> visibleRenderers() const;

  int cullingMaskValue() const { return static_cast<int>(cullingMask); }
  void setCullingMaskValue(int mask) { cullingMask = static_cast<unsigned>(mask); }

 private:
  Vec3 viewPoint(const Vec3& world) const;
  float tanHalfFov() const;
  float halfHeight() const;
};

}  // namespace sh
