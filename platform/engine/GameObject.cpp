/*
 * Implements scene objects, the component base class and the tables that record what each
 * component class can do. Most setters follow one path: return if nothing changes, store the new
 * value, then tell the Engine singleton, so the field is already updated when the engine reacts.
 * Engine also takes ownership of new objects and answers the searches. Component classes get small
 * dense ids, and the tables for empty frame hooks and contact hooks are vectors indexed by them. A
 * component needs its owner pointer, set in Create or attach, before its forwarding methods can be
 * used.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"

#include <typeindex>
#include <unordered_map>

namespace sh {

GameObject::GameObject() = default;
GameObject::~GameObject() {
  // The components are destroyed after this body, so while they go, GetComponent skips them and
  // isActiveAndEnabled answers false.
  for (auto& c : components_) c->dying_ = true;
}

// The transform bypasses attach because it has to be its own transform_, and it is marked awoken
// by hand since componentAdded is not called for it. The object is complete before the engine sees
// it.
GameObject& GameObject::Create(const std::string& name, Transform* parent) {
  std::unique_ptr<GameObject> owned(new GameObject());
  GameObject& g = *owned;
  g.name_ = name;
  auto t = std::unique_ptr<Transform>(new Transform());
  g.transform_ = t.get();
  t->go_ = &g;
  t->transform_ = t.get();
  t->awoken_ = true;
  g.components_.push_back(std::move(t));
  Engine::get().registerObject(std::move(owned), parent);
  return g;
}

// The owner pointers are set only here, after the component's constructor has run, so a
// constructor cannot use them. They must be in place before componentAdded.
void GameObject::attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.go_ = this;
  ref.transform_ = transform_;
  components_.push_back(std::move(c));
  Engine::get().componentAdded(ref);
}

// The transform is skipped because Create makes it without AddComponent, where contact hooks are
// noted; an unnoted class counts as having hooks, so every object could answer true.
bool GameObject::hearsContacts() const {
  for (const auto& c : components_)
    if (c.get() != transform_ && detail::hasContactHooks(c->classId_)) return true;
  return false;
}

void GameObject::setName(const std::string& n) {
  // This also covers a call with the object's own name, whose text the move below would otherwise
  // empty.
  if (n == name_) return;
  std::string old = std::move(name_);
  name_ = n;
  Engine::get().renamed(*this, old);
}

void GameObject::setTag(const std::string& t) {
  if (t == tag_) return;
  std::string old = std::move(tag_);
  tag_ = t;
  Engine::get().retagged(*this, old);
}

void GameObject::setLayer(int l) {
  // Layers run from 0 to 31 and anything else falls back to 0: 31 stays 31, while 32 and -1 become
  // 0.
  int layer = (l >= 0 && l < 32) ? l : 0;
  if (layer == layer_) return;
  layer_ = layer;
  transform_->notifyWatcher(false);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Engine::get().activeChanged(*this);
}

// The result means "keep going", not "found". A skipped object returns true and drops its whole
// subtree, yet its siblings are still visited; false from f unwinds through every level and ends
// the walk.
bool GameObject::visit(bool includeInactive, const std::function<bool(const GameObject&)>& f) const {
  if (destroyRequested()) return true;
  if (!includeInactive && !activeInHierarchy_) return true;
  if (!f(*this)) return false;
  for (Transform* child : transform_->children())
    if (!child->gameObject().visit(includeInactive, f)) return false;
  return true;
}

GameObject* GameObject::Find(const std::string& name) {
  // The flags leave out inactive objects and ask for the first match only.
  auto found = Engine::get().objectsNamed(name, false, true);
  return found.empty() ? nullptr : found.front();
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  auto found = Engine::get().objectsTagged(tag, false, true);
  return found.empty() ? nullptr : found.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  return Engine::get().objectsTagged(tag, false, false);
}

GameObject* Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation, Transform* parent) {
  if (!prefab.build_) return nullptr;
  Engine& e = Engine::get();
  e.beginConstruction();
  GameObject* made = nullptr;
  try {
    made = &prefab.build_();
    // Parenting comes first, so the pose is applied with the parent already in place.
    if (parent) made->transform().SetParent(parent, false);
    made->transform().setPositionAndRotation(position, rotation);
  } catch (...) {
    // Construction must be closed on the failing path too, or the engine would still count this
    // copy as being built.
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

namespace detail {

std::vector<Component*> ComponentsOfClass(ClassFilter& filter, bool includeInactive, bool firstOnly) {
  return Engine::get().componentsOfClass(filter, includeInactive, firstOnly);
}

namespace {
struct ClassIds {
  std::unordered_map<std::type_index, int> ids;
};
// A static inside a function is built on first use, so ids can be asked for while other files'
// statics are still being initialised.
ClassIds& classIds() {
  static ClassIds c;
  return c;
}
}  // namespace

int componentClassId(const std::type_info& type) {
  auto& ids = classIds().ids;
  // The size is read before the insertion, so the first class gets 0 and the next 1. A known type
  // keeps its id and the offered value is dropped.
  auto [it, added] = ids.try_emplace(std::type_index(type), static_cast<int>(ids.size()));
  return it->second;
}

int componentClassCount() { return static_cast<int>(classIds().ids.size()); }

namespace {
struct EmptyHooks {
  std::vector<unsigned char> byClass;
  unsigned version = 0;
};
EmptyHooks& emptyHooks() {
  static EmptyHooks e;
  return e;
}
}  // namespace

// Keeps one byte per class with a bit for each hook. The callers are Component's own Update,
// FixedUpdate and LateUpdate, so a bit is set once such a base body has run.
void noteEmptyHook(int classId, FrameHook hook) {
  if (classId < 0) return;
  EmptyHooks& e = emptyHooks();
  auto at = static_cast<size_t>(classId);
  if (e.byClass.size() <= at) e.byClass.resize(at + 1, 0);
  // A known bit leaves the version alone, so the version moves only when there is something new to
  // learn.
  if (e.byClass[at] & hook) return;
  e.byClass[at] = static_cast<unsigned char>(e.byClass[at] | hook);
  ++e.version;
}

// A class or id with no record answers false, so its hook still counts as worth calling.
bool hookIsEmpty(int classId, FrameHook hook) {
  const EmptyHooks& e = emptyHooks();
  return classId >= 0 && static_cast<size_t>(classId) < e.byClass.size() && (e.byClass[static_cast<size_t>(classId)] & hook) != 0;
}

unsigned emptyHooksVersion() { return emptyHooks().version; }

namespace {
std::vector<signed char>& contactHooks() {  // by class id: -1 not noted, 0 none, 1 some
  static std::vector<signed char> byClass;
  return byClass;
}
}  // namespace

void noteContactHooks(const std::type_info& type, bool has) {
  auto at = static_cast<size_t>(componentClassId(type));
  auto& byClass = contactHooks();
  if (byClass.size() <= at) byClass.resize(at + 1, -1);
  byClass[at] = has ? 1 : 0;
}

// Unknown ids and the -1 mark both answer true: a class nobody has noted may cost extra work but
// does not lose contacts.
bool hasContactHooks(int classId) {
  const auto& byClass = contactHooks();
  return classId < 0 || static_cast<size_t>(classId) >= byClass.size() || byClass[static_cast<size_t>(classId)] != 0;
}

// Converts the component at hand and remembers the answer for its class. A negative id has no
// place in the table, so its answer is returned without being kept.
bool ClassFilter::learn(const Component& c, int id) {
  bool yes = converts(c);
  if (id < 0) return yes;
  auto at = static_cast<size_t>(id);
  if (known.size() <= at) known.resize(at + 1, -1);
  // Only the first answer for a class is stored, which keeps matching free of duplicates: learning
  // id 4 twice appends it once.
  if (known[at] < 0) {
    known[at] = yes ? 1 : 0;
    if (yes) matching.push_back(id);
  }
  return yes;
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------

namespace {
int nextObjectId = 1;
}
Object::Object() : id_(nextObjectId++) {}

Component::~Component() = default;

void Component::Update() { detail::noteEmptyHook(classId_, detail::kUpdateHook); }
void Component::FixedUpdate() { detail::noteEmptyHook(classId_, detail::kFixedUpdateHook); }
void Component::LateUpdate() { detail::noteEmptyHook(classId_, detail::kLateUpdateHook); }

const ClassInfo* Component::classInfo() const {
  // The flag is separate from the pointer so that a failed look-up is remembered too. The first
  // call must come after construction, because typeid inside a base constructor names the base
  // class and that result would stick.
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
  // An interval of 0 is what Invoke passes for a single call, so a zero or negative rate runs the
  // method once.
  Engine::get().invoke(*this, method, delay, repeatRate > 0 ? repeatRate : 0.0f);
}
// A null method name stands for all of this component's pending calls.
void Component::CancelInvoke() { Engine::get().cancelInvoke(*this, nullptr); }
void Component::CancelInvoke(const std::string& method) { Engine::get().cancelInvoke(*this, &method); }
bool Component::IsInvoking() const { return Engine::get().isInvoking(*this, nullptr); }
bool Component::IsInvoking(const std::string& method) const { return Engine::get().isInvoking(*this, &method); }

int Component::StartCoroutine(Routine routine, const std::string& name) {
  if (!isActiveAndEnabled()) return 0;  // an inactive object cannot run routines
  int id = Engine::get().startRoutine(this, std::move(routine), name);
  // A routine can already be over when startRoutine returns; 0 then tells the caller there is
  // nothing left to stop.
  return Engine::get().routineAlive(id) ? id : 0;
}
void Component::StopCoroutine(const std::string& name) { Engine::get().stopRoutines(*this, &name, 0); }
void Component::StopCoroutine(int id) {
  // Without this test, id 0 with no name would be the same request as StopAllCoroutines.
  if (id) Engine::get().stopRoutines(*this, nullptr, id);
}
void Component::StopAllCoroutines() { Engine::get().stopRoutines(*this, nullptr, 0); }

}  // namespace sh
