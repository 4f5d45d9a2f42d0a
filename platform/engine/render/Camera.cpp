/*
 * Turns a camera's fields and its object's pose into matrices, point conversions and rays, and
 * picks the cameras and renderers to draw. A world point goes through camera space to the viewport
 * and then to screen pixels; a ray starts from the screen or viewport and goes back out to the
 * near plane. Both directions, and the projection matrix, take their aspect, field of view and
 * orthographic size from the same guarded helpers, so they agree even when a field holds an
 * unusable value.
 */
#include "platform/engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Screen.h"

namespace sh {

Camera* Camera::main() {
  // Asked for many times a frame; the answer holds until the scene's objects change.
  static unsigned long version = 0;
  // A scan that finds no camera is kept too: null is returned without another search until
  // structureVersion changes.
  static Ref<Camera> found;
  unsigned long now = Engine::get().structureVersion();
  if (now != version) {
    version = now;
    found = nullptr;
    for (Camera* c : FindObjectsOfType<Camera>())
      if (c->enabled() && c->CompareTag("MainCamera")) {
        found = c;
        break;
      }
  }
  return found.get();
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : FindObjectsOfType<Camera>())
    if (c->enabled()) out.push_back(c);
  // The stable sort leaves cameras of equal depth in the order the search gave them.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

ScreenRect Camera::pixelRect() const {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  float x0 = clamp01(rect.x), y0 = clamp01(rect.y);
  // Both edges are clamped before the size is taken, so a rectangle hanging off the screen is cut,
  // not shifted: x -0.25 with width 0.5 covers 0 to 0.25.
  float x1 = clamp01(rect.x + rect.width), y1 = clamp01(rect.y + rect.height);
  return {x0 * w, y0 * h, std::max(x1 - x0, 0.0f) * w, std::max(y1 - y0, 0.0f) * h};
}

float Camera::aspect() const {
  ScreenRect r = pixelRect();
  // An empty rectangle counts as square, which keeps the divisions by aspect() finite.
  return r.height > 0 && r.width > 0 ? r.width / r.height : 1.0f;
}

float Camera::tanHalfFov() const {
  // NaN would pass through the clamp, so it is replaced first; the upper limit keeps the half
  // angle below 90 degrees, where the tangent has no bound.
  float fov = std::clamp(std::isfinite(fieldOfView) ? fieldOfView : 60.0f, 0.01f, 179.0f);
  return std::tan(fov * 0.5f * kDeg2Rad);
}

float Camera::halfHeight() const {
  return std::isfinite(orthographicSize) && orthographicSize > 0.001f ? orthographicSize : 0.001f;
}

Mat4 Camera::projectionMatrix() const {
  float n = nearClipPlane > 0 ? nearClipPlane : 0.01f;
  // The far plane must lie beyond the near one or the depth range collapses: near 0.3 with far 0.2
  // gives a far plane at 1.3.
  float f = farClipPlane > n ? farClipPlane : n + 1.0f;
  if (orthographic) {
    float h = halfHeight(), w = h * aspect();
    return glm::orthoLH_NO(-w, w, -h, h, n, f);
  }
  return glm::perspectiveLH_NO(2.0f * std::atan(tanHalfFov()), aspect(), n, f);
}

Mat4 Camera::worldToCameraMatrix() const {
  Mat4 cameraToWorld = glm::translate(Mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
  return glm::inverse(cameraToWorld);
}

Vec3 Camera::viewPoint(const Vec3& world) const {
  return glm::inverse(transform().rotation()) * (world - transform().position());
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  Vec3 v = viewPoint(world);
  if (orthographic) return {v.x / (halfHeight() * aspect()) * 0.5f + 0.5f, v.y / halfHeight() * 0.5f + 0.5f, v.z};
  // A depth close to zero is pushed away from it with its sign kept, for the division only; the z
  // returned is the true depth.
  float z = std::fabs(v.z) > 1e-6f ? v.z : (v.z < 0 ? -1e-6f : 1e-6f);
  float t = tanHalfFov();
  // Dividing by the signed depth mirrors points behind the camera, as a projection does.
  float nx = v.x / (z * t * aspect());
  float ny = v.y / (z * t);
  return {nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, v.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  Vec3 vp = WorldToViewportPoint(world);
  ScreenRect r = pixelRect();
  return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
  if (orthographic) {
    float h = halfHeight();
    Vec3 local{(viewport.x * 2 - 1) * h * aspect(), (viewport.y * 2 - 1) * h, viewport.z};
    return transform().position() + transform().rotation() * local;
  }
  float t = tanHalfFov();
  // At depth z the view reaches t * z above its centre: with a 90 degree field t is 1, so viewport
  // y 1 at depth 10 lies 10 units up.
  Vec3 local{(viewport.x * 2 - 1) * t * aspect() * viewport.z, (viewport.y * 2 - 1) * t * viewport.z, viewport.z};
  return transform().position() + transform().rotation() * local;
}

Ray Camera::ViewportPointToRay(const Vec3& viewport) const {
  float n = nearClipPlane > 0 ? nearClipPlane : 0.01f;
  Vec3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, n});
  // Orthographic rays are parallel; perspective rays spread from the camera's position.
  Vec3 dir = orthographic ? transform().forward() : normalizedOrZero(onNear - transform().position());
  return {onNear, dir == Vec3(0) ? transform().forward() : dir};
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const {
  ScreenRect r = pixelRect();
  float w = r.width > 0 ? r.width : 1.0f, h = r.height > 0 ? r.height : 1.0f;
  return ViewportPointToRay({(screen.x - r.x) / w, (screen.y - r.y) / h, 0});
}

std::vector<Renderer*> Camera::visibleRenderers() const {
  std::vector<Renderer*> out;
  // Only the enabled state and the layer are tested here, not whether the renderer lies within the
  // view.
  for (Renderer* r : FindObjectsOfType<Renderer>())
    if (r->enabled() && rendersLayer(r->gameObject().layer())) out.push_back(r);
  return out;
}

SH_REFLECT(Camera) {
  cls.field("fieldOfView", &Camera::fieldOfView);
  cls.field("orthographic", &Camera::orthographic);
  cls.field("orthographicSize", &Camera::orthographicSize);
  cls.field("nearClipPlane", &Camera::nearClipPlane);
  cls.field("farClipPlane", &Camera::farClipPlane);
  cls.field("depth", &Camera::depth);
  cls.property("cullingMask", &Camera::cullingMaskValue, &Camera::setCullingMaskValue);
  cls.method("aspect", &Camera::aspect);
}

}  // namespace sh
