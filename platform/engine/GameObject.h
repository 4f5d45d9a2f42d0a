#pragma once
// Scene object: name, tag, layer, active flag, a Transform and components.
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentClasses.h"
#include "platform/engine/Transform.h"

namespace sh {

namespace detail {
// Whether T has contact hooks of its own: for a hook T leaves as it is, its name means
// Component's own member (an override, or a hook declared out of reach, counts as its own).
template <class T>
constexpr bool ownsContactHooks() {
  return !requires {
    { &T::OnCollisionEnter } -> std::same_as<void (Component::*)(const Collision&)>;
    { &T::OnCollisionExit } -> std::same_as<void (Component::*)(const Collision&)>;
    { &T::OnTriggerEnter } -> std::same_as<void (Component::*)(Collider&)>;
    { &T::OnTriggerExit } -> std::same_as<void (Component::*)(Collider&)>;
  };
}
}  // namespace detail

class GameObject : public Object {
 public:
  // A new active object in the current scene, at the root or under parent.
  static GameObject& Create(const std::string& name = "GameObject", Transform* parent = nullptr);

  const std::string& name() const { return name_; }
  void setName(const std::string& n);
  const std::string& tag() const { return tag_; }
  void setTag(const std::string& t);
  bool CompareTag(const std::string& t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() const { return *transform_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    static const bool noted = (detail::noteContactHooks(typeid(T), detail::ownsContactHooks<T>()), true);
    (void)noted;
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned));
    return ref;
  }

  template <class T>
  T* GetComponent() const {
    detail::ClassFilter& filter = detail::classFilter<T>();
    for (auto& c : components_)
      if (!c->dying_ && filter.matches(*c, c->classId_)) return detail::convertedTo<T>(c.get());
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    ForEachComponent<T>([&out](T& c) { out.push_back(&c); });
    return out;
  }
  // Calls f with each of its components of class T in order, with no list made.
  template <class T, class F>
  void ForEachComponent(F&& f) const {
    detail::ClassFilter& filter = detail::classFilter<T>();
    for (auto& c : components_)
      if (!c->dying_ && filter.matches(*c, c->classId_)) f(*detail::convertedTo<T>(c.get()));
  }
  // Depth first from this object; inactive objects only when includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    visit(includeInactive, [&](const GameObject& g) {
      if (!found) found = g.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    visit(includeInactive, [&](const GameObject& g) {
      for (T* t : g.GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Whether one of its components has contact hooks of its own: the collision world looks for
  // the contacts of the colliders whose contacts someone hears.
  bool hearsContacts() const;

  // First active object with that name (in scene order, as for every search below).
  static GameObject* Find(const std::string& name);
  // First active object with the tag, and all active objects with it.
  static GameObject* FindWithTag(const std::string& tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

  bool persistent() const { return persistent_; }
  ~GameObject() override;

 private:
  friend class Engine;
  friend class Transform;
  GameObject();
  void attach(std::unique_ptr<Component> c);
  // Calls f on this object and its descendants, depth first, while f returns true.
  bool visit(bool includeInactive, const std::function<bool(const GameObject&)>& f) const;

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool persistent_ = false;
  Transform* transform_ = nullptr;
  // Kept by the engine's indexes: place in scene order, and in the lists by name and by tag.
  long sceneOrder_ = 0;
  int nameSlot_ = -1;
  int tagSlot_ = -1;
  std::vector<std::unique_ptr<Component>> components_;
};

// Component forwarders.
template <class T>
T* Component::GetComponent() const { return go_->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const { return go_->GetComponentInChildren<T>(includeInactive); }
template <class T>
T* Component::GetComponentInParent() const { return go_->GetComponentInParent<T>(); }
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return go_->GetComponentsInChildren<T>(includeInactive);
}

// A template object: a recipe that builds a fresh copy. Scene builders set prefab fields.
class Prefab {
 public:
  using Builder = std::function<GameObject&()>;
  Prefab() = default;
  Prefab(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}
  explicit operator bool() const { return static_cast<bool>(build_); }
  const std::string& name() const { return name_; }

 private:
  friend GameObject* Instantiate(const Prefab&, const Vec3&, const Quat&, Transform*);
  std::string name_;
  Builder build_;
};

// Builds a copy (its creation steps run once the whole copy exists). nullptr for an empty prefab.
GameObject* Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
inline GameObject* Instantiate(const Prefab& prefab) { return Instantiate(prefab, vec::zero, kIdentity); }

// Destruction takes effect at the end of the frame (or after delay seconds of game time).
void Destroy(GameObject* object, float delay = 0.0f);
void Destroy(Component* component, float delay = 0.0f);
// Keeps a root object (and its children) across scene loads.
void DontDestroyOnLoad(GameObject& object);

// Scene-wide searches, in scene order (roots in creation order, then depth first); objects whose
// destruction was asked for are left out, and inactive ones unless includeInactive. The typed
// searches look only at the components of the classes that convert to T.
std::vector<Component*> AllComponents(bool includeInactive);
namespace detail {
std::vector<Component*> ComponentsOfClass(ClassFilter& filter, bool includeInactive, bool firstOnly);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  auto found = detail::ComponentsOfClass(detail::classFilter<T>(), includeInactive, true);
  return found.empty() ? nullptr : detail::convertedTo<T>(found.front());
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (Component* c : detail::ComponentsOfClass(detail::classFilter<T>(), includeInactive, false))
    out.push_back(detail::convertedTo<T>(c));
  return out;
}

}  // namespace sh
