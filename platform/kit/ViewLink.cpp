/*
 * Reads and writes values on the main camera by field name and plays its clips. The setters and
 * getters share one path: find answers from a kept list or has search walk the camera's
 * components, and the value then passes through the reflected field. Without a match in both name
 * and type, a setter returns false and a getter gives its fallback.
 */
#include "platform/kit/ViewLink.h"

#include "platform/engine/Reflection.h"
#include "platform/engine/animation/Animation.h"

namespace sh {
namespace {
struct Target {
  Component* component = nullptr;
  const FieldInfo* field = nullptr;
};

Target search(const std::string& name, ValueType type) {
  GameObject* cam = ViewLink::mainCamera();
  if (!cam) return {};
  for (auto& c : cam->components()) {
    // A component about to go may still be listed; skipping it lets a later one with the same
    // field answer.
    if (c->destroyRequested()) continue;
    const ClassInfo* info = c->classInfo();
    const FieldInfo* f = info ? info->findField(name) : nullptr;
    // The type must match exactly, since the getters unpack the value with std::get. A field of
    // the right name but another type does not end the search.
    if (f && f->type == type) return {c.get(), f};
  }
  return {};
}

struct Found {
  std::string name;
  ValueType type;
  Target target;
};

// The kit asks for the same few fields every frame: the answers are kept until the scene's
// structure (objects, components, tags) changes.
Target find(std::string_view name, ValueType type) {
  static std::vector<Found> found;
  static unsigned long version = 0;
  // The kept targets hold raw component pointers, so the list is emptied before it is looked
  // through.
  if (unsigned long now = Engine::get().structureVersion(); now != version) {
    found.clear();
    version = now;
  }
  for (const Found& f : found)
    if (f.type == type && f.name == name) return f.target;
  std::string key(name);
  Target t = search(key, type);
  // Misses are kept too, so a camera without the field is not searched again on every call.
  found.push_back({std::move(key), type, t});
  return t;
}
}  // namespace

GameObject* ViewLink::mainCamera() { return GameObject::FindWithTag("MainCamera"); }

bool ViewLink::SetCameraFloat(std::string_view field, float value) {
  Target t = find(field, ValueType::Float);
  if (t.field) t.field->set(*t.component, Value(value));
  return t.field != nullptr;
}

bool ViewLink::SetCameraVec3(std::string_view field, const Vec3& value) {
  Target t = find(field, ValueType::Vec3);
  if (t.field) t.field->set(*t.component, Value(value));
  return t.field != nullptr;
}

bool ViewLink::SetCameraBool(std::string_view field, bool value) {
  Target t = find(field, ValueType::Bool);
  if (t.field) t.field->set(*t.component, Value(value));
  return t.field != nullptr;
}

bool ViewLink::GetCameraBool(std::string_view field, bool fallback) {
  Target t = find(field, ValueType::Bool);
  return t.field ? std::get<bool>(t.field->get(*t.component)) : fallback;
}

float ViewLink::GetCameraFloat(std::string_view field, float fallback) {
  Target t = find(field, ValueType::Float);
  return t.field ? std::get<float>(t.field->get(*t.component)) : fallback;
}

bool ViewLink::PlayCameraClip(const std::string& clip) {
  GameObject* cam = mainCamera();
  Animation* clips = cam ? cam->GetComponent<Animation>() : nullptr;
  return clips && clips->Play(clip);
}

}  // namespace sh
