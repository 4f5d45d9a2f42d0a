#include "platform/kit/HitFeedback.h"

#include "platform/engine/Layers.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/Renderer.h"

namespace sh {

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
  MeshRenderer& r = g.AddComponent<MeshRenderer>();
  r.mesh = MeshKind::Sphere;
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
