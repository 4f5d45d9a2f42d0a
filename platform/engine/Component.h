#pragma once
// Component: the base of every behaviour attached to a scene object, with the lifecycle hooks
// the frame loop calls, delayed calls by method name and resumable routines.
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace sh {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct ClassInfo;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *go_; }
  Transform& transform() const { return *transform_; }
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& tag) const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Delayed calls: the method must be registered by name, with no argument, in the class's
  // reflection entry. They run on game time.
  void Invoke(const std::string& method, float delay);
  void InvokeRepeating(const std::string& method, float delay, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(const std::string& method);
  bool IsInvoking() const;
  bool IsInvoking(const std::string& method) const;

  // Routines run up to their first wait at once; they stop when the object is deactivated
  // or destroyed. Returns an id for StopCoroutine (0 when the routine already ended).
  int StartCoroutine(Routine routine, const std::string& name = {});
  void StopCoroutine(const std::string& name);
  void StopCoroutine(int id);
  void StopAllCoroutines();

  // The reflection entry of this object's class, or nullptr if the class is not registered.
  const ClassInfo* classInfo() const;
  // Execution order of the class (default 0).
  int executionOrder() const;

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The per-frame hooks: a class that leaves one as it is here is left out of its pass.
  virtual void Update();
  virtual void FixedUpdate();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnCollisionExit(const Collision& collision) {}
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  // Scene-view drawing: called when the debug view or a tool collects gizmos.
  virtual void OnDrawGizmos() {}

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* go_ = nullptr;
  Transform* transform_ = nullptr;  // the object's, asked for all the time
  bool enabled_ = true;
  bool awoken_ = false;
  bool onEnableCalled_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool dying_ = false;
  long seq_ = 0;
  int classId_ = -1;    // see ComponentClasses.h
  int classSlot_ = -1;  // place in the engine's list of its class's components
  mutable const ClassInfo* classInfo_ = nullptr;
  mutable bool classInfoResolved_ = false;
};

}  // namespace sh
