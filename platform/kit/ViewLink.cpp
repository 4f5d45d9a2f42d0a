#include "platform/kit/ViewLink.h"

#include "platform/engine/Reflection.h"
#include "platform/engine/animation/Animation.h"

namespace sh {
namespace {
struct Target {
  Component* component = nullptr;
  const FieldInfo* field = nullptr;
};

Target find(const std::string& name, ValueType type) {
  GameObject* cam = ViewLink::mainCamera();
  if (!cam) return {};
  for (auto& c : cam->components()) {
    if (c->destroyRequested()) continue;
    const ClassInfo* info = c->classInfo();
    const FieldInfo* f = info ? info->findField(name) : nullptr;
    if (f && f->type == type) return {c.get(), f};
  }
  return {};
}
}  // namespace

GameObject* ViewLink::mainCamera() { return GameObject::FindWithTag("MainCamera"); }

bool ViewLink::SetCameraFloat(const std::string& field, float value) {
  Target t = find(field, ValueType::Float);
  if (t.field) t.field->set(*t.component, Value(value));
  return t.field != nullptr;
}

bool ViewLink::SetCameraVec3(const std::string& field, const Vec3& value) {
  Target t = find(field, ValueType::Vec3);
  if (t.field) t.field->set(*t.component, Value(value));
  return t.field != nullptr;
}

bool ViewLink::SetCameraBool(const std::string& field, bool value) {
  Target t = find(field, ValueType::Bool);
  if (t.field) t.field->set(*t.component, Value(value));
  return t.field != nullptr;
}

bool ViewLink::GetCameraBool(const std::string& field, bool fallback) {
  Target t = find(field, ValueType::Bool);
  return t.field ? std::get<bool>(t.field->get(*t.component)) : fallback;
}

float ViewLink::GetCameraFloat(const std::string& field, float fallback) {
  Target t = find(field, ValueType::Float);
  return t.field ? std::get<float>(t.field->get(*t.component)) : fallback;
}

bool ViewLink::PlayCameraClip(const std::string& clip) {
  GameObject* cam = mainCamera();
  Animation* clips = cam ? cam->GetComponent<Animation>() : nullptr;
  return clips && clips->Play(clip);
}

}  // namespace sh
