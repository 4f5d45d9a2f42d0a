/*
 * Owns the game objects and drives them frame by frame: starts, fixed steps, updates, services,
 * routines, delayed calls, late updates and then the clean-up. Hooks run through safeCall, which
 * logs an exception and lets the frame go on. Destruction has stages: destroy() marks,
 * destroyPending() runs the hooks at the end of the frame, and compact() removes the pointers from
 * the lists before freeing the memory. Searches use indexes by class, name and tag, with a version
 * number that tells cached answers when they are stale. Update passes walk sorted lists of places
 * that are mended as components start or switch.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Input.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace sh {

// One scheduled call. `target` tells whether the component still exists, while `key` is only
// compared with addresses and not followed. `seq` breaks ties between equal due times and finds
// the entry again after the list has changed.
struct Engine::Invocation {
  Ref<Component> target;
  const Component* key;
  std::string method;
  const MethodInfo* info;
  double due;
  float repeat;
  long seq;
  bool cancelled = false;
};

// Owns one coroutine. Whoever destroys the handle must also clear it, or the destructor would
// destroy it a second time. `running` marks a coroutine that is executing right now and must not
// be destroyed yet, and `lastFrame` keeps it from being resumed twice in one frame.
struct Engine::RoutineState {
  int id;
  Ref<Component> owner;
  const Component* ownerKey;
  std::string name;
  Routine::Handle handle;
  int lastFrame = -1;
  bool running = false;
  bool stopped = false;
  ~RoutineState() {
    if (handle) handle.destroy();
  }
};

// `life` expires with the target, so it has to be tested before `target` is followed.
struct Engine::DelayedDestroy {
  Object* target;
  std::weak_ptr<int> life;
  double due;
};

namespace {
struct ServiceEntry {
  int priority;
  Engine::ServiceFactory factory;
};
std::vector<ServiceEntry>& serviceFactories() {
  static std::vector<ServiceEntry> f;
  return f;
}
// Never reused, so that caches keyed by a version see a new engine as a change.
unsigned long versionCounter = 0;

// Destruction was asked for the object or one above it: searches leave it out.
bool doomed(const GameObject& g) {
  // At first only the object given to destroy() carries the mark; those below it get theirs from
  // destroyNow at the end of the frame. Until then the chain of parents has to be checked.
  for (const Transform* t = &g.transform(); t; t = t->parent())
    if (t->gameObject().destroyRequested()) return true;
  return false;
}

// The watcher hears that destruction was asked for: the object's whole subtree, or a component's object.
void announceDoomed(Object* target) {
  if (auto* g = dynamic_cast<GameObject*>(target))
    g->transform().notifyWatcher(true);
  else if (auto* c = dynamic_cast<Component*>(target))
    c->transform().notifyWatcher(false);
}

// Each item remembers its own place in the list, so removal needs no search. The price is that
// removal does not keep the order, which is why search results are sorted afterwards.
template <class Item>
void listAdd(std::vector<Item*>& list, Item* item, int& slot) {
  slot = static_cast<int>(list.size());
  list.push_back(item);
}
// Swap-removal; `slotOf` finds the slot field of the item moved into the hole.
template <class Item, class SlotOf>
void listRemove(std::vector<Item*>& list, int& slot, SlotOf slotOf) {
  if (slot < 0 || static_cast<size_t>(slot) >= list.size()) return;
  Item* last = list.back();
  list[static_cast<size_t>(slot)] = last;
  // Taking A out of [A, B, C] moves C to place 0 and gives it slot 0. If the item is itself the
  // last one, this writes its own slot, so the -1 that marks it as unlisted has to be stored after
  // it.
  slotOf(*last) = slot;
  list.pop_back();
  slot = -1;
}

// Whether a sorted list holds an item: a few (the usual count of what one frame destroys) are
// looked through in a row, more by halving.
template <class Item>
bool sortedHas(const std::vector<Item*>& list, const Item* item) {
  if (list.size() <= 16) return std::find(list.begin(), list.end(), item) != list.end();
  return std::binary_search(list.begin(), list.end(), item);
}

std::unique_ptr<Engine>& instanceSlot() {
  static std::unique_ptr<Engine> e;
  return e;
}
const char* hookName(void (Component::*hook)()) {
  if (hook == &Component::Awake) return "Awake";
  if (hook == &Component::OnEnable) return "OnEnable";
  if (hook == &Component::Start) return "Start";
  if (hook == &Component::Update) return "Update";
  if (hook == &Component::FixedUpdate) return "FixedUpdate";
  if (hook == &Component::LateUpdate) return "LateUpdate";
  if (hook == &Component::OnDisable) return "OnDisable";
  if (hook == &Component::OnDestroy) return "OnDestroy";
  if (hook == &Component::OnDrawGizmos) return "OnDrawGizmos";
  return "hook";
}
std::string className(const Component& c) {
  const ClassInfo* info = c.classInfo();
  return info ? info->name : std::string("Component");
}
// The order of behaviours_: execution order first, then instance id. The binary searches in
// callAll and mendRunning rely on it, so the values compared must not change while a component is
// in the list.
bool behaviourLess(const Component* a, const Component* b) {
  int oa = a->executionOrder(), ob = b->executionOrder();
  if (oa != ob) return oa < ob;
  return a->instanceId() < b->instanceId();
}
}  // namespace

// Makes an engine only if there is none; otherwise the existing one becomes current again.
Engine& Engine::create() {
  auto& slot = instanceSlot();
  if (!slot) slot.reset(new Engine());
  current_ = slot.get();
  return *current_;
}

void Engine::reset() {
  auto& slot = instanceSlot();
  current_ = nullptr;  // asked for while the old one goes, a new one is made (and then replaced)
  // unique_ptr::reset empties the slot before deleting the old engine, so a create() during that
  // deletion finds no engine and makes a temporary one.
  slot.reset();
  slot.reset(new Engine());
  current_ = slot.get();
}

Engine::Engine() {
  instance_ = ++versionCounter;
  structureVersion_ = ++versionCounter;
  // A copy is sorted, so the registration list stays as it was. The stable sort keeps registration
  // order among equal priorities, and the services are later called in this order in each frame.
  auto factories = serviceFactories();
  std::stable_sort(factories.begin(), factories.end(),
                   [](const ServiceEntry& a, const ServiceEntry& b) { return a.priority < b.priority; });
  for (auto& f : factories) services_.push_back(f.factory());
}

Engine::~Engine() {
  // Routines first: their frames may refer to components.
  routines_.clear();
  invokes_.clear();
  services_.clear();
  for (auto& o : objects_)
    for (auto& c : o->components_) c->dying_ = true;
  objects_.clear();
  // During reset() the current engine may already be null or a newer one, and that must not be
  // cleared.
  if (current_ == this) current_ = nullptr;
}

void Engine::registerService(int priority, ServiceFactory factory) {
  serviceFactories().push_back({priority, std::move(factory)});
}

// ---------------------------------------------------------------------------------------------
// Objects and lifecycle

void Engine::registerObject(std::unique_ptr<GameObject> object, Transform* parent) {
  GameObject& g = *object;
  objects_.push_back(std::move(object));
  if (parent) {
    g.transform_->parent_ = parent;
    g.transform_->worldAt_ = g.transform_->rotationAt_ = Transform::kNotKept;
    parent->children_.push_back(g.transform_);
    g.activeInHierarchy_ = g.activeSelf_ && parent->gameObject().activeInHierarchy_;
  } else {
    roots_.push_back(&g);
  }
  // Has to follow the linking above, since it checks whether the object is the last root or the
  // last child.
  placeInSceneOrder(g);
  listAdd(byName_[g.name_], &g, g.nameSlot_);
  listAdd(byTag_[g.tag_], &g, g.tagSlot_);
  indexComponent(*g.transform_);
  changed();
  if (constructionDepth_ > 0) constructed_.push_back(&g);
}

// ---------------------------------------------------------------------------------------------
// Indexes

void Engine::changed() { structureVersion_ = ++versionCounter; }

void Engine::indexComponent(Component& c) {
  // The index goes by the component's actual class, not by a base it was asked for through;
  // ClassFilter works out which classes match a query.
  c.classId_ = detail::componentClassId(typeid(c));
  if (byClass_.size() <= static_cast<size_t>(c.classId_)) byClass_.resize(static_cast<size_t>(c.classId_) + 1);
  listAdd(byClass_[static_cast<size_t>(c.classId_)], &c, c.classSlot_);
}

void Engine::unindexComponent(Component& c) {
  if (c.classId_ < 0 || static_cast<size_t>(c.classId_) >= byClass_.size()) return;
  listRemove(byClass_[static_cast<size_t>(c.classId_)], c.classSlot_, [](Component& o) -> int& { return o.classSlot_; });
}

// Finds the lists through the current name and tag, which is why renamed() and retagged() move the
// object at once.
void Engine::unindexObject(GameObject& g) {
  for (auto& c : g.components_) unindexComponent(*c);
  auto name = byName_.find(g.name_);
  if (name != byName_.end()) listRemove(name->second, g.nameSlot_, [](GameObject& o) -> int& { return o.nameSlot_; });
  auto tag = byTag_.find(g.tag_);
  if (tag != byTag_.end()) listRemove(tag->second, g.tagSlot_, [](GameObject& o) -> int& { return o.tagSlot_; });
  // The object is about to be freed. With no last object known, the next child added makes the
  // numbering stale instead of comparing against a dead pointer.
  if (lastInOrder_ == &g) lastInOrder_ = nullptr;
}

// Called when name_ already holds the new name, so the old list can be found only through oldName.
void Engine::renamed(GameObject& g, const std::string& oldName) {
  if (g.nameSlot_ < 0) return;  // not registered yet
  auto old = byName_.find(oldName);
  if (old != byName_.end()) listRemove(old->second, g.nameSlot_, [](GameObject& o) -> int& { return o.nameSlot_; });
  listAdd(byName_[g.name_], &g, g.nameSlot_);
  changed();
}

void Engine::retagged(GameObject& g, const std::string& oldTag) {
  if (g.tagSlot_ < 0) return;
  auto old = byTag_.find(oldTag);
  if (old != byTag_.end()) listRemove(old->second, g.tagSlot_, [](GameObject& o) -> int& { return o.tagSlot_; });
  listAdd(byTag_[g.tag_], &g, g.tagSlot_);
  changed();
}

void Engine::placeInSceneOrder(GameObject& g) {
  // A new last root, or a new last child of a subtree that ends the order, goes at the end;
  // anything else renumbers the scene at the next search.
  if (sceneOrderStale_) return;
  Transform* parent = g.transform_->parent_;
  // Take the order A, A1, B. A new root C simply gets number 4, but a new child of A belongs
  // before B, so the whole numbering is marked stale.
  bool atEnd = !parent ? roots_.back() == &g
                       : lastInOrder_ && lastInOrder_->transform_->IsChildOf(*parent) &&
                             parent->children_.back() == g.transform_;
  if (!atEnd) {
    sceneOrderStale_ = true;
    return;
  }
  g.sceneOrder_ = ++lastSceneOrder_;
  lastInOrder_ = &g;
}

// Numbers the scene depth first, each parent before its children. The stack returns the last entry
// pushed, so roots and children are pushed in reverse: root A with children A1 and A2, then root
// B, get 1, 2, 3 and 4.
void Engine::refreshSceneOrder() const {
  if (!sceneOrderStale_) return;
  sceneOrderStale_ = false;
  lastSceneOrder_ = 0;
  lastInOrder_ = nullptr;
  std::vector<GameObject*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->sceneOrder_ = ++lastSceneOrder_;
    lastInOrder_ = g;
    const auto& children = g->transform_->children_;
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
}

template <class Item, class Key>
void Engine::sortInSceneOrder(std::vector<Item*>& items, bool firstOnly, Key key) const {
  // With fewer than two items there is nothing to order, and a stale numbering need not be renewed
  // for them.
  if (items.size() < 2) return;
  refreshSceneOrder();
  auto less = [&](Item* a, Item* b) { return key(*a) < key(*b); };
  if (firstOnly) {
    // Only the first is wanted, so one pass for the smallest replaces a full sort.
    Item* first = *std::min_element(items.begin(), items.end(), less);
    items.assign(1, first);
  } else {
    std::sort(items.begin(), items.end(), less);
  }
}

// Answers from the filter's cache if the version still matches. Otherwise it learns any classes
// new to the filter, gathers the live components of the matching ones and sorts them by object and
// then by order of creation.
std::vector<Component*> Engine::componentsOfClass(detail::ClassFilter& filter, bool includeInactive,
                                                  bool firstOnly) const {
  // The same question asked again before anything was created, destroyed, switched, moved in
  // the hierarchy or renamed has the same answer.
  detail::ClassFilter::Answer& answer = filter.answers[includeInactive ? 1 : 0];
  if (answer.valid && answer.version == structureVersion_) {
    if (!firstOnly) return answer.found;
    return answer.found.empty() ? std::vector<Component*>{} : std::vector<Component*>{answer.found.front()};
  }
  // Classes seen since this filter last looked are learnt from one of their components.
  int classes = detail::componentClassCount();
  // -1 means that it is not yet known whether the class matches. That can be found out only from
  // an actual component, so a class with none listed stays in `pending` for a later search.
  if (filter.known.size() < static_cast<size_t>(classes)) filter.known.resize(static_cast<size_t>(classes), -1);
  for (; filter.scanned < classes; ++filter.scanned) filter.pending.push_back(filter.scanned);
  for (size_t i = 0; i < filter.pending.size();) {
    auto id = static_cast<size_t>(filter.pending[i]);
    if (filter.known[id] < 0 && id < byClass_.size() && !byClass_[id].empty())
      filter.learn(*byClass_[id].front(), static_cast<int>(id));
    if (filter.known[id] >= 0) {
      // The last entry is moved into this place, so i stays where it is and the moved entry is
      // looked at next.
      filter.pending[i] = filter.pending.back();
      filter.pending.pop_back();
    } else {
      ++i;
    }
  }
  std::vector<Component*> out;
  for (int id : filter.matching) {
    if (static_cast<size_t>(id) >= byClass_.size()) continue;
    for (Component* c : byClass_[static_cast<size_t>(id)])
      if (!c->dying_ && (includeInactive || c->go_->activeInHierarchy_) && !doomed(*c->go_)) out.push_back(c);
  }
  sortInSceneOrder(out, firstOnly, [](const Component& c) { return std::make_pair(c.go_->sceneOrder_, c.seq_); });
  // An answer cut down to one item is not kept, since a later request for the full list would take
  // it for complete.
  if (!firstOnly) {
    answer.found = out;
    answer.version = structureVersion_;
    answer.valid = true;
  }
  return out;
}

std::vector<GameObject*> Engine::objectsIn(const std::unordered_map<std::string, std::vector<GameObject*>>& index,
                                           const std::string& key, bool includeInactive, bool firstOnly) const {
  std::vector<GameObject*> out;
  // find() is used rather than [] so that asking for an unknown name does not add an empty list to
  // the index.
  auto found = index.find(key);
  if (found == index.end()) return out;
  for (GameObject* g : found->second)
    if ((includeInactive || g->activeInHierarchy_) && !doomed(*g)) out.push_back(g);
  sortInSceneOrder(out, firstOnly, [](const GameObject& g) { return g.sceneOrder_; });
  return out;
}

std::vector<GameObject*> Engine::objectsNamed(const std::string& name, bool includeInactive, bool firstOnly) const {
  return objectsIn(byName_, name, includeInactive, firstOnly);
}

std::vector<GameObject*> Engine::objectsTagged(const std::string& tag, bool includeInactive, bool firstOnly) const {
  return objectsIn(byTag_, tag, includeInactive, firstOnly);
}

// Calls may be nested. While the depth is above zero, objects and components are built without
// Awake or OnEnable, so that those hooks find everything in place.
void Engine::beginConstruction() { ++constructionDepth_; }

void Engine::endConstruction() {
  if (constructionDepth_ == 0 || --constructionDepth_ > 0) return;
  // The list is taken away first, because the hooks run below may begin a construction of their
  // own and fill it again.
  auto built = std::move(constructed_);
  constructed_.clear();
  for (GameObject* g : built)
    if (!g->destroyRequested() && g->activeInHierarchy_) awaken(*g);
}

void Engine::componentAdded(Component& c) {
  c.seq_ = nextSeq_++;
  indexComponent(c);
  changed();
  // The component does not join behaviours_ at once: callAll merges the new ones at the start of a
  // pass, so the places in use by a running pass do not shift.
  if (&c != c.go_->transform_) newBehaviours_.push_back(&c);
  if (constructionDepth_ > 0) return;  // the object's creation steps run at endConstruction
  if (c.go_->activeInHierarchy_) {
    // Set before the call, so that a switch made from inside Awake does not run Awake again.
    c.awoken_ = true;
    safeCall(c, &Component::Awake);
    // The flags are read again because Awake may have disabled the component, switched its object
    // off or destroyed it.
    if (c.enabled_ && c.go_->activeInHierarchy_ && !c.dying_) enableComponent(c);
  }
}

void Engine::awaken(GameObject& g) {
  // Creation then enable, component by component, as the object first becomes active.
  for (size_t i = 0; i < g.components_.size(); ++i) {
    Component& c = *g.components_[i];
    if (c.dying_ || !g.activeInHierarchy_) continue;
    if (!c.awoken_) {
      c.awoken_ = true;
      safeCall(c, &Component::Awake);
    }
    if (c.enabled_ && !c.onEnableCalled_ && g.activeInHierarchy_) enableComponent(c);
  }
}

void Engine::enableComponent(Component& c) {
  if (&c == c.go_->transform_) return;
  c.onEnableCalled_ = true;
  safeCall(c, &Component::OnEnable);
  // Start runs once in a component's life, later, from runStarts. If the component is disabled
  // before that, runStarts drops it and clears startQueued_, so the next enable queues it again.
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.push_back(&c);
  }
}

void Engine::disableComponent(Component& c) {
  // OnDisable runs only as the partner of an OnEnable that has run.
  if (!c.onEnableCalled_) return;
  c.onEnableCalled_ = false;
  safeCall(c, &Component::OnDisable);
}

void Engine::activeChanged(GameObject& g) {
  bool parentActive = !g.transform_->parent_ || g.transform_->parent_->gameObject().activeInHierarchy_;
  bool now = g.activeSelf_ && parentActive;
  // Switching on an object below a parent that is off changes only its own flag: the state in the
  // hierarchy stays false and no hook runs.
  if (now == g.activeInHierarchy_) return;
  changed();
  if (now)
    activateTree(g);
  else
    deactivateTree(g);
}

void Engine::activateTree(GameObject& g) {
  g.activeInHierarchy_ = true;
  changed();  // searches from the hooks run below see each object switched on so far
  noteSwitched(g);
  if (constructionDepth_ == 0) awaken(g);
  // Works on a copy, because hooks may add or move children. The pointers stay valid, since
  // objects are freed in compact() and not here.
  for (Transform* child : std::vector<Transform*>(g.transform_->children_)) {
    GameObject& cg = child->gameObject();
    // A child whose own switch is off stays off with everything below it, and one that a hook has
    // already switched on is not done twice.
    if (cg.activeSelf_ && !cg.activeInHierarchy_) activateTree(cg);
  }
}

void Engine::deactivateTree(GameObject& g) {
  g.activeInHierarchy_ = false;
  changed();
  noteSwitched(g);
  for (auto& c : g.components_) {
    if (c->dying_) continue;
    if (c->awoken_ && c->enabled_) disableComponent(*c);
    // Routines end for good here and do not go on when the object is switched on again. Delayed
    // calls are left alone, so they still run while the object is off.
    stopRoutines(*c, nullptr, 0);
  }
  for (Transform* child : std::vector<Transform*>(g.transform_->children_)) {
    GameObject& cg = child->gameObject();
    if (cg.activeInHierarchy_) deactivateTree(cg);
  }
}

void Engine::enabledChanged(Component& c) {
  changed();
  if (mayRunFrameHooks(c)) noteRunning(c);
  // With the object off or still being built, only the flag counts for now; awaken() acts on it
  // later.
  if (!c.go_->activeInHierarchy_ || constructionDepth_ > 0) return;
  if (c.enabled_) {
    if (!c.awoken_) {
      c.awoken_ = true;
      safeCall(c, &Component::Awake);
    }
    if (!c.onEnableCalled_) enableComponent(c);
  } else {
    disableComponent(c);
  }
}

// Called when parent_ already holds the new parent. A former root leaves the root list before it
// may be added again, so it is not listed twice, and the new parent's state may switch the subtree
// on or off.
void Engine::reparented(GameObject& g, Transform* oldParent) {
  sceneOrderStale_ = true;
  changed();
  if (!oldParent) roots_.erase(std::remove(roots_.begin(), roots_.end(), &g), roots_.end());
  if (!g.transform_->parent_) roots_.push_back(&g);
  activeChanged(g);
}

void Engine::makePersistent(GameObject& g) {
  // The mark goes on the root because a scene load looks only at roots when it decides what stays.
  Transform& root = g.transform_->root();
  root.gameObject().persistent_ = true;
}

// Visits parents before children in scene order, leaving out objects marked for destruction along
// with what is below them. A false from f ends the whole walk. The roots are copied but child
// lists are not, so f must not add or remove children where the walk is under way.
void Engine::forEachObject(const std::function<bool(GameObject&)>& f) const {
  std::function<bool(GameObject&)> walk = [&](GameObject& g) {
    if (g.destroyRequested()) return true;
    if (!f(g)) return false;
    for (Transform* child : g.transform_->children_)
      if (!walk(child->gameObject())) return false;
    return true;
  };
  for (GameObject* r : std::vector<GameObject*>(roots_))
    if (!walk(*r)) return;
}

std::vector<Component*> Engine::allComponents(bool includeInactive) const {
  std::vector<Component*> out;
  forEachObject([&](GameObject& g) {
    if (!includeInactive && !g.activeInHierarchy_) return true;
    for (auto& c : g.components_)
      if (!c->dying_) out.push_back(c.get());
    return true;
  });
  return out;
}

void Engine::destroy(Object* target, float delay) {
  if (!target || target->destroyRequested_) return;
  // The target is not marked yet, so searches find it until the delay, counted in game time, has
  // run out.
  if (delay > 0.0f) {
    delayedDestroys_.push_back({target, target->life_, clock.time + delay});
    return;
  }
  changed();
  // The mark hides the target from searches at once and makes a second request do nothing. Hooks
  // and freeing wait for the end of the frame, so pointers held during the frame stay usable.
  target->destroyRequested_ = true;
  announceDoomed(target);
  pendingDestroy_.push_back({target, target->life_, clock.time});
}

// Takes the subtree apart from the bottom up, the last child first. Within an object every
// OnDisable runs before the first OnDestroy. The memory stays until compact(), which finds the
// object through doomed_.
void Engine::destroyNow(GameObject& g) {
  // Copies: the hooks called below may add children or components.
  std::vector<Transform*> children(g.transform_->children_.rbegin(), g.transform_->children_.rend());
  for (Transform* child : children) destroyNow(child->gameObject());
  for (auto& s : services_) s->objectDestroyed(g);
  std::vector<Component*> components;
  for (auto& c : g.components_) components.push_back(c.get());
  for (Component* c : components) {
    if (c->dying_) continue;
    if (c->awoken_ && c->enabled_ && g.activeInHierarchy_) disableComponent(*c);
  }
  for (Component* c : components) {
    if (c->dying_) continue;
    if (c->awoken_) safeCall(*c, &Component::OnDestroy);
    stopRoutines(*c, nullptr, 0);
    cancelInvoke(*c, nullptr);
    // Set after the component's hooks; from here on, further passes over it skip it.
    c->dying_ = true;
  }
  g.destroyRequested_ = true;
  doomed_.push_back(&g);
  dirtyDestroy_ = true;
  changed();
}

void Engine::destroyComponentNow(Component& c) {
  if (c.dying_) return;
  if (&c == c.go_->transform_) return;  // a transform goes with its object
  if (c.awoken_ && c.enabled_ && c.go_->activeInHierarchy_) disableComponent(c);
  if (c.awoken_) safeCall(c, &Component::OnDestroy);
  stopRoutines(c, nullptr, 0);
  cancelInvoke(c, nullptr);
  c.dying_ = true;
  // Tells compact() which object to look through for dying components, so it need not search the
  // whole scene.
  thinned_.push_back(c.go_);
  dirtyDestroy_ = true;
  changed();
}

// Frees what the destruction steps left behind. The order matters: the indexes and lists are
// cleaned first, while every pointer can still be followed, then children are detached, and only
// then are components and objects freed.
void Engine::compact() {
  if (!dirtyDestroy_) return;
  dirtyDestroy_ = false;
  changed();
  // Only the objects destroyed and those that lost a component are looked at; the lists of the
  // whole scene are thinned by address, without visiting what stays.
  std::vector<GameObject*> doomed = std::move(doomed_), thinned = std::move(thinned_);
  doomed_.clear();
  thinned_.clear();
  std::sort(doomed.begin(), doomed.end());
  // An object can be noted twice in one frame, for instance when both it and its parent were given
  // to destroy().
  doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
  std::sort(thinned.begin(), thinned.end());
  thinned.erase(std::unique(thinned.begin(), thinned.end()), thinned.end());
  auto isDoomed = [&](const GameObject* g) { return sortedHas(doomed, g); };
  // An object that goes completely is handled as a whole, including any component it lost before.
  thinned.erase(std::remove_if(thinned.begin(), thinned.end(), isDoomed), thinned.end());
  std::vector<Component*> gone;
  for (GameObject* g : doomed) {
    unindexObject(*g);
    for (auto& c : g->components_) gone.push_back(c.get());
  }
  for (GameObject* g : thinned)
    for (auto& c : g->components_)
      if (c->dying_) {
        unindexComponent(*c);
        gone.push_back(c.get());
      }
  std::sort(gone.begin(), gone.end());
  auto dying = [&](const Component* c) { return sortedHas(gone, c); };
  // Taken before behaviours_ shrinks, because the running lists hold places in it and those shift.
  // placeRunning then finds the new places.
  RunningByComponent held = runningByComponent();
  behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(), dying), behaviours_.end());
  placeRunning(held);
  newBehaviours_.erase(std::remove_if(newBehaviours_.begin(), newBehaviours_.end(), dying), newBehaviours_.end());
  noted_.erase(std::remove_if(noted_.begin(), noted_.end(), dying), noted_.end());
  startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), dying), startQueue_.end());
  // Detach destroyed objects from their parents, then free them and their dying components.
  for (GameObject* g : doomed) {
    Transform* p = g->transform_->parent_;
    // If the parent is going as well, its child list is freed with it and needs no change.
    if (p && !p->gameObject().destroyRequested_) {
      auto& ch = p->children_;
      ch.erase(std::remove(ch.begin(), ch.end(), g->transform_), ch.end());
    }
  }
  roots_.erase(std::remove_if(roots_.begin(), roots_.end(), [](GameObject* g) { return g->destroyRequested_; }),
               roots_.end());
  for (GameObject* g : thinned) {
    auto& cs = g->components_;
    cs.erase(std::remove_if(cs.begin(), cs.end(), [](const std::unique_ptr<Component>& c) { return c->dying_; }),
             cs.end());
  }
  // Last of all, since the steps above still read the objects being freed.
  if (!doomed.empty())
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [&](const std::unique_ptr<GameObject>& g) { return isDoomed(g.get()); }),
                   objects_.end());
}

// ---------------------------------------------------------------------------------------------
// Frame

bool Engine::safeCall(Component& c, void (Component::*hook)()) {
  try {
    (c.*hook)();
    return true;
  } catch (const std::exception& e) {
    Log::Write("error in " + className(c) + "." + hookName(hook) + " on " + c.go_->name() + ": " + e.what());
  }
  return false;
}

void Engine::runStarts() {
  // A Start may create or enable other components; the loop repeats until none is left, so those
  // start in the same frame too.
  while (!startQueue_.empty()) {
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    std::stable_sort(queue.begin(), queue.end(), behaviourLess);
    for (Component* c : queue) {
      // Cleared before the tests, so that a component passed over here can be queued again by its
      // next enable.
      c->startQueued_ = false;
      if (c->dying_ || c->started_) continue;
      if (!c->enabled_ || !c->go_->activeInHierarchy_) continue;  // starts when next enabled
      c->started_ = true;
      if (mayRunFrameHooks(*c)) noteRunning(*c);
      safeCall(*c, &Component::Start);
    }
  }
}

bool Engine::runsHooks(const Component& c) {
  return !c.dying_ && c.started_ && c.enabled_ && c.go_->activeInHierarchy_;
}

// Filters out components that no running list could hold, so that switching a large subtree does
// not fill the notes with them.
bool Engine::mayRunFrameHooks(const Component& c) {
  using namespace detail;
  if (c.dying_ || &c == c.go_->transform_) return false;
  return !(hookIsEmpty(c.classId_, kFixedUpdateHook) && hookIsEmpty(c.classId_, kUpdateHook) &&
           hookIsEmpty(c.classId_, kLateUpdateHook));
}

void Engine::noteSwitched(const GameObject& g) {
  for (auto& c : g.components_)
    if (mayRunFrameHooks(*c)) noteRunning(*c);
}

void Engine::noteRunning(Component& c) {
  runningStale_ = true;
  // Beyond kNotedAtMost notes, single entries are no longer recorded: mendRunning then marks the
  // lists for rebuilding.
  if (notedTooMany_) return;
  if (noted_.size() < kNotedAtMost)
    noted_.push_back(&c);
  else
    notedTooMany_ = true;
}

// Each noted component goes into or out of each fresh list at its place in behaviours_ (one not
// there yet is not started, so runs nothing); after too many, the lists are made afresh.
void Engine::mendRunning() {
  if (notedTooMany_) {
    for (Running& r : running_) r.fresh = false;
  } else {
    for (Component* c : noted_) {
      auto at = std::lower_bound(behaviours_.begin(), behaviours_.end(), c, behaviourLess);
      if (at == behaviours_.end() || *at != c) continue;
      auto place = static_cast<size_t>(at - behaviours_.begin());
      for (int k = 0; k < 3; ++k) {
        Running& r = running_[k];
        if (!r.fresh) continue;
        // k is 0 for FixedUpdate, 1 for Update and 2 for LateUpdate, and each hook has the bit 1
        // << k. callAll uses the same numbering, so the two must be changed together.
        bool runs = runsHooks(*c) && !detail::hookIsEmpty(c->classId_, static_cast<detail::FrameHook>(1 << k));
        auto it = std::lower_bound(r.places.begin(), r.places.end(), place);
        bool listed = it != r.places.end() && *it == place;
        // Inserting at the place found keeps the list sorted: with places 0, 3, 7, a component at
        // 5 that begins to run gives 0, 3, 5, 7.
        if (runs && !listed) r.places.insert(it, place);
        if (!runs && listed) r.places.erase(it);
      }
    }
  }
  noted_.clear();
  notedTooMany_ = false;
  runningStale_ = false;
}

// The running lists hold places in behaviours_: when behaviours_ gains new (not yet started)
// components or loses dying ones, the lists are carried over by component instead of made anew.
Engine::RunningByComponent Engine::runningByComponent() const {
  RunningByComponent held;
  for (int k = 0; k < 3; ++k)
    if (running_[k].fresh)
      for (size_t i : running_[k].places)
        if (!behaviours_[i]->dying_) held[k].push_back(behaviours_[i]);
  return held;
}

void Engine::placeRunning(const RunningByComponent& held) {
  for (int k = 0; k < 3; ++k) {
    Running& r = running_[k];
    if (!r.fresh) continue;
    r.places.clear();
    const auto& want = held[k];
    // Both lists are in the same order, so one walk matches them. With A, B, C and places 0 and 2,
    // adding N after A gives A, N, B, C, and the places for A and C become 0 and 3.
    for (size_t i = 0, j = 0; i < behaviours_.size() && j < want.size(); ++i)
      if (behaviours_[i] == want[j]) {
        r.places.push_back(i);
        ++j;
      }
  }
}

void Engine::callAll(void (Component::*hook)()) {
  if (!newBehaviours_.empty()) {
    RunningByComponent held = runningByComponent();
    // Each goes in at its sorted place. This happens only at the start of a pass, so a component
    // added during the pass waits for a later one.
    for (Component* c : newBehaviours_)
      if (!c->dying_) behaviours_.insert(std::upper_bound(behaviours_.begin(), behaviours_.end(), c, behaviourLess), c);
    newBehaviours_.clear();
    placeRunning(held);
  }
  const int slot = hook == &Component::FixedUpdate ? 0 : hook == &Component::Update ? 1 : 2;
  const auto bit = static_cast<detail::FrameHook>(1 << slot);
  auto runs = [&](const Component& c) { return runsHooks(c) && !detail::hookIsEmpty(c.classId_, bit); };
  if (runningStale_) mendRunning();
  // Most components of a scene sit in switched-off content, and most leave most hooks empty: the
  // pass walks the running ones that have the hook, mended for each component started, switched
  // or enabled since, and listed again after many such or when a class was seen to leave the
  // hook empty.
  Running& list = running_[slot];
  if (!list.fresh || list.emptyHooks != detail::emptyHooksVersion()) {
    list.places.clear();
    for (size_t i = 0; i < behaviours_.size(); ++i)
      if (runs(*behaviours_[i])) list.places.push_back(i);
    list.fresh = true;
    list.emptyHooks = detail::emptyHooksVersion();
  }
  // The list holds exactly the components that run: every change that could start or stop one
  // (a start, an enable or disable, a switch up its chain; destruction waits for the end of the
  // frame) is noted, and a change during the pass mends the list before the pass goes on past
  // the component that made it, so one switched on later in the order runs in this pass and one
  // switched off does not. The components a few places ahead are fetched while one runs.
  constexpr size_t kAhead = 4;
  for (size_t k = 0; k < list.places.size(); ++k) {
    if (k + kAhead < list.places.size()) __builtin_prefetch(behaviours_[list.places[k + kAhead]]);
    // A place in behaviours_, kept because mending may shift positions in the list while
    // behaviours_ itself stays the same throughout the pass.
    size_t i = list.places[k];
    safeCall(*behaviours_[i], hook);
    if (!runningStale_) continue;
    if (notedTooMany_) {
      // Too much switched to mend: the rest of the pass checks every component.
      for (size_t j = i + 1; j < behaviours_.size(); ++j)
        if (runs(*behaviours_[j])) safeCall(*behaviours_[j], hook);
      // runningStale_ is still set, so the next pass begins by mending and rebuilds its list.
      return;
    }
    mendRunning();
    // Go on with the first listed after the one that ran (k + 1 after the loop's step).
    k = static_cast<size_t>(std::upper_bound(list.places.begin(), list.places.end(), i) - list.places.begin()) - 1;
  }
}

void Engine::fixedStep() {
  clock.inFixedStep = true;
  clock.fixedTime += Time::fixedDeltaTime;
  // Components enabled by an earlier step in the same frame get their Start before their first
  // FixedUpdate.
  runStarts();
  callAll(&Component::FixedUpdate);
  for (auto& s : services_) s->fixedStep(Time::fixedDeltaTime);
  clock.inFixedStep = false;
}

void Engine::frame(float unscaledDt) {
  // Written as a negated comparison so that NaN fails it too; a bad length counts as zero and the
  // frame still runs.
  if (!(unscaledDt >= 0.0f) || !std::isfinite(unscaledDt)) unscaledDt = 0.0f;
  Clock& k = clock;
  k.frameCount++;
  k.unscaledDeltaTime = unscaledDt;
  k.unscaledTime += unscaledDt;
  // Only game time is capped and scaled. unscaledTime takes the full length, so the two clocks
  // drift apart after a long frame.
  k.deltaTime = std::min(unscaledDt, Time::maximumDeltaTime) * k.timeScale;
  k.time += k.deltaTime;
  // Moves a fifth of the way to the new value: from 0.020 with a frame of 0.030 it goes to 0.022.
  // The first frame has nothing to smooth against and is taken as it is.
  k.smoothDeltaTime = k.frameCount == 1 ? k.deltaTime : k.smoothDeltaTime + (k.deltaTime - k.smoothDeltaTime) * 0.2f;

  Input::beginFrame();
  runStarts();

  k.fixedAccumulator += k.deltaTime;
  // Guard against float drift: a step is due when the accumulator holds a step minus a hair.
  while (k.fixedAccumulator >= Time::fixedDeltaTime - 1e-6 && k.timeScale > 0.0f) {
    k.fixedAccumulator -= Time::fixedDeltaTime;
    fixedStep();
  }
  // The margin in the loop test can leave a tiny negative remainder, which is dropped here.
  if (k.fixedAccumulator < 0) k.fixedAccumulator = 0;

  // Starts whatever the fixed steps created or enabled, so that it has started before its first
  // Update.
  runStarts();
  callAll(&Component::Update);
  for (auto& s : services_) s->frame(k.deltaTime);
  resumeRoutines();
  runInvokes();
  callAll(&Component::LateUpdate);
  for (auto& s : services_) s->lateFrame(k.deltaTime);
  endOfFrame();
}

void Engine::drawGizmos() {
  forEachObject([&](GameObject& g) {
    if (!g.activeInHierarchy_) return true;
    for (auto& c : g.components_)
      if (!c->dying_ && c->enabled_) safeCall(*c, &Component::OnDrawGizmos);
    return true;
  });
}

void Engine::endOfFrame() {
  // Delayed destructions that came due.
  for (auto& d : delayedDestroys_) {
    // The life test comes first, as the target may already have been freed by another request.
    if (!d.life.expired() && d.due <= clock.time && !d.target->destroyRequested_) {
      changed();
      d.target->destroyRequested_ = true;
      announceDoomed(d.target);
      pendingDestroy_.push_back(d);
      // Marks the entry as done after its copy has been queued, so that the erase below removes
      // it.
      d.target = nullptr;
    }
  }
  delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                        [](const DelayedDestroy& d) { return !d.target || d.life.expired(); }),
                         delayedDestroys_.end());
  // Destruction and freeing come before a scene load, and the load before the input and settings
  // are closed for the frame.
  destroyPending();
  compact();
  if (pendingScene_ >= 0) loadPendingScene();
  Input::endFrame();
  Prefs::SaveIfChanged();
}

void Engine::destroyPending() {
  // OnDestroy hooks may ask for more destruction, so batches are taken until none is left.
  while (!pendingDestroy_.empty()) {
    auto batch = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (DelayedDestroy& d : batch) {
      if (d.life.expired()) continue;  // already freed with its object
      if (auto* g = dynamic_cast<GameObject*>(d.target)) {
        g->destroyRequested_ = false;  // destroyNow marks the whole subtree
        destroyNow(*g);
      } else if (auto* c = dynamic_cast<Component*>(d.target)) {
        destroyComponentNow(*c);
      }
    }
  }
}

// Only notes the wish; the load happens at the end of the frame, and a later request before that
// replaces this one.
void Engine::requestSceneLoad(int buildIndex) { pendingScene_ = buildIndex; }

bool Engine::workingAhead() const {
  return std::any_of(services_.begin(), services_.end(), [](const auto& s) { return s->workingAhead(); });
}

void Engine::loadPendingScene() {
  int index = pendingScene_;
  // Cleared first, so that a load asked for while the new scene is being built is kept for the end
  // of a later frame.
  pendingScene_ = -1;
  const SceneManager::Builder* build = SceneManager::builderAt(index);
  if (!build) return;
  // Objects made by the old scene's destruction steps go with it too, however many rounds that takes.
  for (int round = 0; round < 16; ++round) {
    bool any = false;
    for (GameObject* r : std::vector<GameObject*>(roots_))
      if (!r->persistent_ && !r->destroyRequested_) {
        destroyNow(*r);
        any = true;
      }
    destroyPending();
    if (!any) break;
  }
  // Anything scheduled by the old scene's objects is gone with them; the time scale stays.
  compact();
  activeScene_ = index;
  ++scenesLoaded_;
  clock.levelLoadTime = clock.time;
  loadingScene_ = true;
  // The whole scene is built before its first Awake runs. If the builder throws, the objects made
  // up to then stay and are still woken by endConstruction.
  beginConstruction();
  try {
    (*build)();
  } catch (const std::exception& e) {
    Log::Write("error while building scene " + SceneManager::nameAt(index) + ": " + e.what());
  }
  endConstruction();
  loadingScene_ = false;
  for (auto& s : services_) s->sceneLoaded();
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

void Engine::invoke(Component& c, const std::string& method, float delay, float repeat) {
  const ClassInfo* info = c.classInfo();
  const MethodInfo* m = info ? info->findMethod(method, ValueType::None) : nullptr;
  if (!m) {
    Log::Write("Invoke: " + className(c) + " has no method " + method);
    return;
  }
  // A negative delay counts as zero. Even then the call is not made here but in the next
  // runInvokes pass.
  invokes_.push_back({Ref<Component>(&c), &c, method, m, clock.time + std::max(0.0f, delay), repeat, nextInvokeSeq_++});
}

void Engine::cancelInvoke(const Component& c, const std::string* method) {
  // Entries are only marked, because this may be called from inside a delayed call while
  // runInvokes is working on the list; runInvokes erases them afterwards.
  for (auto& inv : invokes_)
    if (inv.key == &c && (!method || inv.method == *method)) inv.cancelled = true;
}

bool Engine::isInvoking(const Component& c, const std::string* method) const {
  for (auto& inv : invokes_)
    if (!inv.cancelled && inv.key == &c && inv.target && (!method || inv.method == *method)) return true;
  return false;
}

void Engine::runInvokes() {
  // Calls due now, in order of due time then scheduling; calls scheduled by them wait.
  std::vector<size_t> due;
  for (size_t i = 0; i < invokes_.size(); ++i)
    if (!invokes_[i].cancelled && invokes_[i].due <= clock.time) due.push_back(i);
  std::stable_sort(due.begin(), due.end(), [&](size_t a, size_t b) {
    if (invokes_[a].due != invokes_[b].due) return invokes_[a].due < invokes_[b].due;
    return invokes_[a].seq < invokes_[b].seq;
  });
  // The numbers are kept rather than the indexes or references, since a call may schedule others
  // and make the vector move its contents. Each entry is looked up again just before its turn,
  // which also shows whether an earlier call cancelled it.
  std::vector<long> dueSeqs;
  for (size_t i : due) dueSeqs.push_back(invokes_[i].seq);
  for (long seq : dueSeqs) {
    auto it = std::find_if(invokes_.begin(), invokes_.end(), [&](const Invocation& v) { return v.seq == seq; });
    if (it == invokes_.end() || it->cancelled) continue;
    Component* target = it->target.get();
    if (!target || target->dying_) {
      it->cancelled = true;
      continue;
    }
    const MethodInfo* m = it->info;
    if (it->repeat > 0) {
      // Counted from the old due time and not from now, so delays do not add up. An entry runs at
      // most once in a pass: due at 1.0 with repeat 0.1 and the clock at 1.25, it runs once and is
      // next due at 1.1.
      it->due += it->repeat;
    } else {
      // Settled before the call, because the call may change the list and leave the iterator
      // invalid.
      it->cancelled = true;
    }
    try {
      m->call(*target, Value{});
    } catch (const std::exception& e) {
      Log::Write("error in " + className(*target) + "." + m->name + " on " + target->go_->name() + ": " + e.what());
    }
  }
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const Invocation& v) { return v.cancelled; }),
                 invokes_.end());
}

// ---------------------------------------------------------------------------------------------
// Routines

int Engine::startRoutine(Component* owner, Routine routine, const std::string& name) {
  auto state = std::make_unique<RoutineState>();
  state->id = nextRoutineId_++;
  state->owner = owner;
  state->ownerKey = owner;
  state->name = name;
  state->handle = routine.release();
  if (!state->handle) return 0;
  state->handle.promise().owner = owner;
  // The state lives on the heap, so this reference stays good even if the routine starts others
  // and routines_ grows.
  RoutineState& r = *state;
  routines_.push_back(std::move(state));
  // The routine runs at once up to its first wait. resumeRoutine also notes the frame, so the pass
  // later in the same frame does not resume it again.
  resumeRoutine(r);
  return r.id;
}

void Engine::resumeRoutine(RoutineState& r) {
  r.lastFrame = clock.frameCount;
  r.running = true;
  // Reset first, so a wait left from the last time does not linger; the awaiter reached next sets
  // its own.
  r.handle.promise().wait = Routine::Wait::None;
  r.handle.resume();
  r.running = false;
  if (r.handle.done()) r.stopped = true;
  // Covers a routine that reached its end and one stopped from inside itself, whose destruction
  // stopRoutines had to leave until it was no longer executing.
  if (r.stopped && r.handle) {
    r.handle.destroy();
    r.handle = {};
  }
}

bool Engine::routineAlive(int id) const {
  for (auto& r : routines_)
    if (r->id == id) return !r->stopped;
  // An id no longer listed counts as finished, which lets a parent go on after its child has been
  // removed.
  return false;
}

// A null name and an id of 0 each match anything, so both together stop every routine of the
// component.
void Engine::stopRoutines(const Component& c, const std::string* name, int id) {
  for (auto& r : routines_) {
    if (r->ownerKey != &c || r->stopped) continue;
    if (name && r->name != *name) continue;
    if (id && r->id != id) continue;
    r->stopped = true;
    // Destroying a coroutine while it executes is undefined behaviour, so a running one is only
    // marked and resumeRoutine destroys it on return.
    if (!r->running && r->handle) {
      r->handle.destroy();
      r->handle = {};
    }
  }
}

void Engine::resumeRoutines() {
  size_t count = routines_.size();  // routines started during this pass wait for the next
  for (size_t i = 0; i < count; ++i) {
    RoutineState& r = *routines_[i];
    if (r.stopped || !r.handle || r.lastFrame == clock.frameCount) continue;
    // The owner no longer exists, so the routine ends without running again; the erase below frees
    // its coroutine.
    if (!r.owner) {
      r.stopped = true;
      continue;
    }
    auto& p = r.handle.promise();
    bool ready = false;
    switch (p.wait) {
      case Routine::Wait::None:
      case Routine::Wait::Frame: ready = true; break;
      case Routine::Wait::GameTime: ready = clock.time >= p.wakeAt; break;
      case Routine::Wait::RealTime: ready = clock.unscaledTime >= p.wakeAt; break;
      // A child is listed after its parent, so when it finishes in this pass the parent goes on in
      // the next one.
      case Routine::Wait::Child: ready = !routineAlive(p.child); break;
      // An empty condition counts as met, as otherwise the routine would wait for ever.
      case Routine::Wait::Until: ready = !p.until || p.until(); break;
    }
    if (ready) resumeRoutine(r);
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const std::unique_ptr<RoutineState>& r) { return r->stopped && !r->running; }),
                  routines_.end());
}

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrows the current exception to tell its type apart. Once this function returns, the
    // coroutine goes to its final suspend point, so an error ends the routine and not the frame.
    throw;
  } catch (const std::exception& e) {
    Log::Write(std::string("error in routine: ") + e.what());
  } catch (...) {
    Log::Write("error in routine");
  }
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  p.wait = kind;
  const Engine::Clock& k = Engine::get().clock;
  // The delay becomes a fixed point on the matching clock: game time slows and stops with the time
  // scale, unscaled time does not.
  if (kind == Routine::Wait::GameTime) p.wakeAt = k.time + seconds;
  if (kind == Routine::Wait::RealTime) p.wakeAt = k.unscaledTime + seconds;
  if (kind == Routine::Wait::Until) p.until = std::move(until);
}

bool detail::StartAwaiter::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  // The child gets the same owner, so stopping the owner's routines stops both. It runs up to its
  // first wait inside this call.
  int id = Engine::get().startRoutine(p.owner, std::move(child), {});
  // Returning false resumes the waiting routine immediately, so a child that never waits costs no
  // frame.
  if (!Engine::get().routineAlive(id)) return false;  // finished at once: carry on
  p.wait = Routine::Wait::Child;
  p.child = id;
  return true;
}

}  // namespace sh
