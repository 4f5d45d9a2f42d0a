#pragma once
// The engine: owns the scene objects, runs the frame, schedules delayed calls and routines,
// loads scenes. Services (collision world, navigation, audio, drawing) plug into the frame.
//
// Frame: input -> physics steps (0..n of Time::fixedDeltaTime game seconds: per-physics-step
// hooks, then services' fixedStep, which runs the collision world and delivers contacts) ->
// per-frame hooks -> services' frame -> routines resumed -> delayed calls due -> late per-frame
// hooks -> services' lateFrame (drawing) -> end of frame (destruction, scene change, settings save).
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace sh {

struct ClassInfo;
struct MethodInfo;

// A service of the frame; each hook runs at its place in the frame described above.
class EngineService {
 public:
  virtual ~EngineService() = default;
  virtual void fixedStep(float dt) {}
  virtual void frame(float dt) {}
  virtual void lateFrame(float dt) {}
  // The objects of a newly loaded scene exist; their creation steps have run.
  virtual void sceneLoaded() {}
  // Called before an object's components are destroyed (at the end of a frame).
  virtual void objectDestroyed(GameObject& object) {}
  // True while work the scene's next frames will wait for is under way on other threads.
  virtual bool workingAhead() const { return false; }
};

class Engine {
 public:
  static Engine& get() { return current_ ? *current_ : create(); }
  // Throws the whole world away and starts afresh: no objects, time at 0, time scale 1.
  // Scene registrations and reflection stay. Services are made anew from their factories.
  static void reset();

  // Service factories are registered once per program (from static initialisers of the
  // service's module); `priority` orders the services' hooks (low first).
  using ServiceFactory = std::function<std::unique_ptr<EngineService>()>;
  static void registerService(int priority, ServiceFactory factory);
  template <class S>
  S* service() const {
    // Looked up on every query: remembered per engine.
    struct Found {
      unsigned long engine = 0;
      S* service = nullptr;
    };
    static Found found;
    if (found.engine != instance_) {
      found = {instance_, nullptr};
      for (auto& s : services_)
        if (auto* p = dynamic_cast<S*>(s.get())) {
          found.service = p;
          break;
        }
    }
    return found.service;
  }

  // One frame of `unscaledDt` real seconds.
  void frame(float unscaledDt);

  // Objects.
  const std::vector<GameObject*>& roots() const { return roots_; }
  // Calls f for every object in scene order, depth first; stops when f returns false.
  void forEachObject(const std::function<bool(GameObject&)>& f) const;
  // Defers creation steps of everything created until the matching end, so that builders can
  // wire references first. Nested calls are fine.
  void beginConstruction();
  void endConstruction();

  // Collect scene-view drawing: calls OnDrawGizmos of every active, enabled component.
  void drawGizmos();

  // Time (see Time.h for the public view).
  struct Clock {
    float timeScale = 1.0f;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float smoothDeltaTime = 0.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double levelLoadTime = 0.0;
    double fixedTime = 0.0;
    double fixedAccumulator = 0.0;
    int frameCount = 0;
    bool inFixedStep = false;
  };
  Clock clock;

  // Scenes.
  void requestSceneLoad(int buildIndex);
  bool sceneLoadPending() const { return pendingScene_ >= 0; }
  // True while a scene's builder and its objects' creation steps run.
  bool sceneLoadUnderway() const { return loadingScene_; }
  int activeSceneIndex() const { return activeScene_; }
  // Scenes loaded so far in this world: a front end prepares a fresh scene's drawing when it changes.
  int scenesLoaded() const { return scenesLoaded_; }
  // True while a service is doing, on other threads, work the next frames would wait for (a
  // navigation bake started ahead): a front end with frames to spare can show a loading screen
  // until it is done instead of running a frame that stalls.
  bool workingAhead() const;

  // Whether anything shows this world to a player or a test (true unless the run says nothing
  // ever will, as the headless autoplay does). Work whose only result is what is seen, such as
  // the figures' limbs and the health bar under the crosshair, is skipped while it is false.
  bool presenting() const { return presenting_; }
  void setPresenting(bool on) { presenting_ = on; }

  // Quitting.
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Internal entry points used by GameObject, Component and the free functions.
  void registerObject(std::unique_ptr<GameObject> object, Transform* parent);
  void componentAdded(Component& c);
  void activeChanged(GameObject& object);
  void enabledChanged(Component& c);
  void destroy(Object* target, float delay);
  void makePersistent(GameObject& object);
  void reparented(GameObject& object, Transform* oldParent);
  std::vector<Component*> allComponents(bool includeInactive) const;

  // The indexes behind the searches of GameObject.h: live components by class, objects by name
  // and by tag, each answered in scene order.
  std::vector<Component*> componentsOfClass(detail::ClassFilter& filter, bool includeInactive, bool firstOnly) const;
  std::vector<GameObject*> objectsNamed(const std::string& name, bool includeInactive, bool firstOnly) const;
  std::vector<GameObject*> objectsTagged(const std::string& tag, bool includeInactive, bool firstOnly) const;
  void renamed(GameObject& object, const std::string& oldName);
  void retagged(GameObject& object, const std::string& oldTag);
  // Changes with every creation, destruction, activation, enable change, tag or name change and
  // reparenting, and differs between engines: the key for a cached search result.
  unsigned long structureVersion() const { return structureVersion_; }

  void invoke(Component& c, const std::string& method, float delay, float repeat);
  void cancelInvoke(const Component& c, const std::string* method);
  bool isInvoking(const Component& c, const std::string* method) const;
  int startRoutine(Component* owner, Routine routine, const std::string& name);
  void stopRoutines(const Component& c, const std::string* name, int id);
  bool routineAlive(int id) const;

  ~Engine();

 private:
  Engine();
  static Engine& create();
  static inline Engine* current_ = nullptr;  // the one the slot in Engine.cpp owns
  struct Invocation;
  struct RoutineState;
  struct DelayedDestroy;

  void runStarts();
  void callAll(void (Component::*hook)());
  static bool runsHooks(const Component& c);
  // False for a component whose switching cannot change what the per-frame passes run.
  static bool mayRunFrameHooks(const Component& c);
  void noteSwitched(const GameObject& object);
  // The component's running may have changed: the lists are mended for it before they are walked.
  void noteRunning(Component& c);
  void mendRunning();
  using RunningByComponent = std::array<std::vector<Component*>, 3>;
  RunningByComponent runningByComponent() const;
  void placeRunning(const RunningByComponent& held);
  void fixedStep();
  void resumeRoutines();
  void runInvokes();
  void endOfFrame();
  void loadPendingScene();
  void awaken(GameObject& object);
  void activateTree(GameObject& object);
  void deactivateTree(GameObject& object);
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void destroyNow(GameObject& object);
  void destroyPending();
  void destroyComponentNow(Component& c);
  void resumeRoutine(RoutineState& r);
  void compact();
  void changed();
  void indexComponent(Component& c);
  void unindexComponent(Component& c);
  void unindexObject(GameObject& g);
  void placeInSceneOrder(GameObject& g);
  void refreshSceneOrder() const;
  template <class Item, class Key>
  void sortInSceneOrder(std::vector<Item*>& items, bool firstOnly, Key key) const;
  std::vector<GameObject*> objectsIn(const std::unordered_map<std::string, std::vector<GameObject*>>& index,
                                     const std::string& key, bool includeInactive, bool firstOnly) const;
  bool safeCall(Component& c, void (Component::*hook)());

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> behaviours_;   // sorted by (execution order, creation)
  // Per frame hook (fixed, update, late), the places in behaviours_ of the ones whose hook runs,
  // their class's hook not being the empty one.
  struct Running {
    std::vector<size_t> places;
    bool fresh = false;
    unsigned emptyHooks = 0;  // the learnt empty hooks' version it was listed with
  };
  Running running_[3];
  bool runningStale_ = true;
  // The components noted since the lists were last mended; past a few, they are listed afresh.
  static constexpr size_t kNotedAtMost = 64;
  std::vector<Component*> noted_;
  bool notedTooMany_ = false;
  std::vector<Component*> newBehaviours_;
  std::vector<Component*> startQueue_;
  std::vector<Invocation> invokes_;
  std::vector<std::unique_ptr<RoutineState>> routines_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<DelayedDestroy> pendingDestroy_;  // due now; `life` guards against freed targets
  std::vector<GameObject*> constructed_;
  std::vector<GameObject*> doomed_, thinned_;  // destroyed, and losing a component, since the last compaction
  std::vector<std::unique_ptr<EngineService>> services_;
  int constructionDepth_ = 0;
  long nextSeq_ = 1;
  long nextInvokeSeq_ = 1;
  int nextRoutineId_ = 1;
  int pendingScene_ = -1;
  int activeScene_ = -1;
  bool quitRequested_ = false;
  bool presenting_ = true;
  bool dirtyDestroy_ = false;
  bool loadingScene_ = false;
  int scenesLoaded_ = 0;

  std::vector<std::vector<Component*>> byClass_;  // by class id; any order within
  std::unordered_map<std::string, std::vector<GameObject*>> byName_, byTag_;
  mutable bool sceneOrderStale_ = false;
  mutable long lastSceneOrder_ = 0;
  mutable GameObject* lastInOrder_ = nullptr;  // the object last in scene order
  unsigned long structureVersion_ = 0;
  unsigned long instance_ = 0;
};

// A value worked out from the scene's structure (a search, a list of components), kept until
// Engine::structureVersion() changes (every creation, destruction, activation, enable, rename,
// retag and reparenting is a change) or it is asked for with another `key` (the object searched
// from, say). Pointers in it stay valid while it is kept: freeing an object is a change too.
template <class T>
class KeptWhileUnchanged {
 public:
  template <class Find>
  const T& get(const void* key, Find&& find) const {
    unsigned long now = Engine::get().structureVersion();
    if (now != version_ || key != key_) {
      value_ = find();
      version_ = now;
      key_ = key;
    }
    return value_;
  }
  template <class Find>
  const T& get(Find&& find) const {
    return get(nullptr, std::forward<Find>(find));
  }

 private:
  mutable unsigned long version_ = 0;  // never an engine's version
  mutable const void* key_ = nullptr;
  mutable T value_{};
};

}  // namespace sh
