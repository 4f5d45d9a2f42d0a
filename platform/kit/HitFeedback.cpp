#include "platform/kit/HitFeedback.h"

#include <cmath>

#include "platform/engine/Layers.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/MeshShapes.h"
#include "platform/engine/render/Renderer.h"

namespace sh {
namespace {

// A puff's cloud: a clump of small round blobs about one unit across, paler on top, so a puff
// reads as dust or a spray rather than as a ball. Made on first draw and shared by every puff.
MeshPtr PuffCloud() {
  static const MeshPtr cloud = [] {
    auto m = std::make_shared<Mesh>();
    struct Blob {
      Vec3 at;
      float radius;
    };
    constexpr Blob kBlobs[] = {{{0.0f, 0.0f, 0.0f}, 0.26f},     {{0.2f, 0.08f, 0.05f}, 0.2f},
                               {{-0.18f, 0.1f, -0.08f}, 0.21f}, {{0.05f, -0.12f, 0.19f}, 0.17f},
                               {{-0.06f, 0.2f, 0.14f}, 0.16f},  {{0.1f, 0.05f, -0.22f}, 0.15f},
                               {{-0.22f, -0.1f, 0.12f}, 0.13f}};
    auto paint = [](const Vec3& at) { return shapes::shade(Color::white(), 0.8f + 0.35f * clamp01(at.y + 0.5f)); };
    for (const Blob& b : kBlobs) shapes::ellipsoid(*m, b.at, Vec3(b.radius), paint);
    return MeshPtr(m);
  }();
  return cloud;
}

}  // namespace

float HitFeedback::lastHitTime = -100.0f;
bool HitFeedback::lastHitKilled = false;

void HitFeedback::Hit(bool killed) {
  lastHitTime = Time::time();
  lastHitKilled = killed;
}

float HitFeedback::MarkerAge() {
  float age = Time::time() - lastHitTime;
  return age >= 0.0f && age < kMarkerTime ? age / kMarkerTime : -1.0f;
}

void HitFeedback::Reset() {
  lastHitTime = -100.0f;
  lastHitKilled = false;
}

void Puff::Update() {
  age_ += Time::deltaTime();
  float t = clamp01(age_ / std::max(life, 0.01f));
  if (MeshRenderer* r = GetComponent<MeshRenderer>()) {
    float size = lerp(startSize, endSize, t);
    r->size = Vec3(size);
    r->material.color = {color.r, color.g, color.b, color.a * (1.0f - t)};
  }
  transform().setPosition(transform().position() + Vec3(0, 0.4f * Time::deltaTime(), 0));
  if (age_ >= life) Destroy(&gameObject());
}

GameObject& SpawnPuff(const Vec3& at, const Color& color, float size) {
  GameObject& g = GameObject::Create("Puff");
  g.setLayer(layer::IgnoreRaycast);
  g.transform().setPosition(at);
  // Turned by where it lands, so no two look alike (and the game's random draws are left alone).
  float spin = std::fmod(std::fabs(at.x * 97.0f + at.z * 57.0f), 360.0f);
  if (std::isfinite(spin)) g.transform().setRotation(angleAxis(spin, vec::up));
  MeshRenderer& r = g.AddComponent<MeshRenderer>();
  r.mesh = MeshKind::Custom;
  r.customMesh = LazyMesh(PuffCloud);
  r.size = Vec3(size * 0.5f);
  r.material.color = color;
  r.shadowCastingMode = ShadowCastingMode::Off;
  Puff& p = g.AddComponent<Puff>();
  p.color = color;
  p.startSize = size * 0.5f;
  p.endSize = size;
  return g;
}

SH_REFLECT(Puff) { cls.field("life", &Puff::life); }

}  // namespace sh
