#pragma once
// The collision world as a service of the frame: keeps every collider's body in step with its
// object, runs the world after the per-physics-step hooks and hands the contacts to the
// components of both objects.
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace sh {

class Collider;

class PhysicsService : public EngineService {
 public:
  // The running engine's service.
  static PhysicsService& get();

  PhysicsWorld& world() { return world_; }
  // Creates the collider's body if it has none yet.
  BodyId ensureBody(Collider& c);
  // Brings the collider's body in step with its component (placement, shape, flags).
  void sync(Collider& c);
  // Brings every body in step; queries call it first, leaving size edits of unmoved colliders
  // to the next physics step.
  void syncAll(bool sizes);
  // Forgets a collider about to be destroyed.
  void detach(Collider& c);
  // Makes every collider look up its Rigidbody again.
  void rigidbodiesChanged();
  // The collider a body belongs to.
  static Collider* colliderOf(void* user) { return static_cast<Collider*>(user); }

  void fixedStep(float dt) override;

 private:
  void sync(Collider& c, bool sizes);
  void deliver();
  struct Entry {
    Ref<Collider> collider;  // reads as absent once the collider is gone, whatever its path
    Collider* raw;
    BodyId body;
  };
  PhysicsWorld world_;
  std::vector<Entry> colliders_;
};

}  // namespace sh
