/*
 * Answers which lights are in use by searching the scene's Light components afresh at each call,
 * and exposes four of the light's fields to reflection.
 */
#include "platform/engine/render/Light.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"

namespace sh {

Vec3 Light::direction() const {
  Vec3 d = normalizedOrZero(transform().forward());
  // Callers can rely on a unit vector: a forward axis that cannot be normalised becomes straight
  // down.
  return d == Vec3(0) ? vec::down : d;
}

Light* Light::sun() {
  for (Light* l : FindObjectsOfType<Light>())
    if (l->isActiveAndEnabled() && l->type == LightType::Directional) return l;
  return nullptr;
}

std::vector<Light*> Light::pointLights() {
  std::vector<Light*> out;
  for (Light* l : FindObjectsOfType<Light>())
    if (l->isActiveAndEnabled() && l->type == LightType::Point) out.push_back(l);
  return out;
}

SH_REFLECT(Light) {
  cls.field("intensity", &Light::intensity);
  cls.field("shadows", &Light::shadows);
  cls.field("shadowStrength", &Light::shadowStrength);
  cls.field("range", &Light::range);
}

}  // namespace sh
