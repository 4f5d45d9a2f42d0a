#include "platform/engine/GameObject.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"

#include <typeindex>

namespace sh {

GameObject::GameObject() = default;
GameObject::~GameObject() {
  for (auto& c : components_) c->dying_ = true;
}

GameObject& GameObject::Create(const std::string& name, Transform* parent) {
  std::unique_ptr<GameObject> owned(new GameObject());
  GameObject& g = *owned;
  g.name_ = name;
  auto t = std::unique_ptr<Transform>(new Transform());
  g.transform_ = t.get();
  t->go_ = &g;
  t->awoken_ = true;
  g.components_.push_back(std::move(t));
  Engine::get().registerObject(std::move(owned), parent);
  return g;
}

void GameObject::attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.go_ = this;
  components_.push_back(std::move(c));
  Engine::get().componentAdded(ref);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Engine::get().activeChanged(*this);
}

bool GameObject::visit(bool includeInactive, const std::function<bool(const GameObject&)>& f) const {
  if (destroyRequested()) return true;
  if (!includeInactive && !activeInHierarchy_) return true;
  if (!f(*this)) return false;
  for (Transform* child : transform_->children())
    if (!child->gameObject().visit(includeInactive, f)) return false;
  return true;
}

GameObject* GameObject::Find(const std::string& name) {
  GameObject* found = nullptr;
  Engine::get().forEachObject([&](GameObject& g) {
    if (g.activeInHierarchy_ && g.name_ == name) found = &g;
    return found == nullptr;
  });
  return found;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  GameObject* found = nullptr;
  Engine::get().forEachObject([&](GameObject& g) {
    if (g.activeInHierarchy_ && g.tag_ == tag) found = &g;
    return found == nullptr;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  Engine::get().forEachObject([&](GameObject& g) {
    if (g.activeInHierarchy_ && g.tag_ == tag) out.push_back(&g);
    return true;
  });
  return out;
}

GameObject* Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation, Transform* parent) {
  if (!prefab.build_) return nullptr;
  Engine& e = Engine::get();
  e.beginConstruction();
  GameObject* made = nullptr;
  try {
    made = &prefab.build_();
    if (parent) made->transform().SetParent(parent, false);
    made->transform().setPositionAndRotation(position, rotation);
  } catch (...) {
    e.endConstruction();
    throw;
  }
  e.endConstruction();
  return made;
}

void Destroy(GameObject* object, float delay) { Engine::get().destroy(object, delay); }
void Destroy(Component* component, float delay) { Engine::get().destroy(component, delay); }
void DontDestroyOnLoad(GameObject& object) { Engine::get().makePersistent(object); }
std::vector<Component*> AllComponents(bool includeInactive) { return Engine::get().allComponents(includeInactive); }

// ---------------------------------------------------------------------------------------------

namespace {
int nextObjectId = 1;
}
Object::Object() : id_(nextObjectId++) {}

Component::~Component() = default;

const ClassInfo* Component::classInfo() const {
  if (!classInfoResolved_) {
    classInfo_ = Reflection::find(std::type_index(typeid(*this)));
    classInfoResolved_ = true;
  }
  return classInfo_;
}

int Component::executionOrder() const {
  const ClassInfo* info = classInfo();
  return info ? info->order : 0;
}

Transform& Component::transform() const { return go_->transform(); }
const std::string& Component::name() const { return go_->name(); }
const std::string& Component::tag() const { return go_->tag(); }
bool Component::CompareTag(const std::string& t) const { return go_->CompareTag(t); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Engine::get().enabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && go_->activeInHierarchy() && !dying_; }

void Component::Invoke(const std::string& method, float delay) { Engine::get().invoke(*this, method, delay, 0.0f); }
void Component::InvokeRepeating(const std::string& method, float delay, float repeatRate) {
  Engine::get().invoke(*this, method, delay, repeatRate > 0 ? repeatRate : 0.0f);
}
void Component::CancelInvoke() { Engine::get().cancelInvoke(*this, nullptr); }
void Component::CancelInvoke(const std::string& method) { Engine::get().cancelInvoke(*this, &method); }
bool Component::IsInvoking() const { return Engine::get().isInvoking(*this, nullptr); }
bool Component::IsInvoking(const std::string& method) const { return Engine::get().isInvoking(*this, &method); }

int Component::StartCoroutine(Routine routine, const std::string& name) {
  if (!isActiveAndEnabled()) return 0;  // an inactive object cannot run routines
  int id = Engine::get().startRoutine(this, std::move(routine), name);
  return Engine::get().routineAlive(id) ? id : 0;
}
void Component::StopCoroutine(const std::string& name) { Engine::get().stopRoutines(*this, &name, 0); }
void Component::StopCoroutine(int id) {
  if (id) Engine::get().stopRoutines(*this, nullptr, id);
}
void Component::StopAllCoroutines() { Engine::get().stopRoutines(*this, nullptr, 0); }

}  // namespace sh
