#pragma once
// The collision world as a service of the frame: keeps every collider's body in step with its
// object, runs the world after the per-physics-step hooks and hands the contacts to the
// components of both objects. It watches the colliders' transforms and brings in step only the
// bodies whose objects changed; a physics step also picks up edits of the colliders' size fields
// and centres, and lets static bodies that only moved, far from every moving body, wait for the
// next query or step. Contacts are looked for only where a component would hear them. Between
// steps, whatever reads the world directly brings it in step first: a query syncs everything
// (syncAll), a character's move asks readyForMove.
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace sh {

class Collider;
class Rigidbody;

class PhysicsService : public EngineService, public TransformWatcher {
 public:
  PhysicsService();
  ~PhysicsService() override;
  // The running engine's service.
  static PhysicsService& get();

  PhysicsWorld& world() { return world_; }
  // Creates the collider's body if it has none yet.
  BodyId ensureBody(Collider& c);
  // Brings the collider's body in step with its component (placement, shape, flags).
  void sync(Collider& c);
  // Brings every changed body in step: what a query does first. With sizes, every collider's
  // size fields and centre are checked for edits too, as a physics step does.
  void syncAll(bool sizes);
  // Queues the collider's body to be brought in step before the next query.
  void markChanged(Collider& c);
  // Before a character's move of the given length: brings in step the bodies the last physics
  // step left waiting when the mover has gone so far since that they may be within its reach.
  void readyForMove(Collider& mover, float length);
  // Forgets a collider about to be destroyed.
  void detach(Collider& c);
  // Makes every collider look up its Rigidbody again.
  void rigidbodiesChanged();
  // Makes the colliders at and below the Rigidbody's object look theirs up again.
  void rigidbodyChanged(Rigidbody& rigidbody);
  // The collider a body belongs to.
  static Collider* colliderOf(void* user) { return static_cast<Collider*>(user); }

  void fixedStep(float dt) override;
  void objectDestroyed(GameObject& object) override;
  void changed(Transform& transform) override;

 private:
  void deliver();
  // A physics step's sync: moving bodies first, then every other changed body, except those that
  // only moved and lie far from every moving body (they wait for the next query or step).
  void syncForStep();
  // Queues the colliders whose size fields or centre were edited; forgets destroyed ones.
  void noteEdits();
  bool canWait(Collider& c);
  // Tells the world which colliders' contacts someone hears (a component of its own on the
  // collider's object or its Rigidbody's), after a change of the scene's structure.
  void listen();
  // Whether the collider moves by itself or under a Rigidbody (whose lookup it keeps).
  bool movesAlone(Collider& c);
  bool movesAlone(Collider& c, unsigned long structureVersion);
  struct Entry {
    Ref<Collider> collider;  // reads as absent once the collider is gone, whatever its path
    Collider* raw;
    BodyId body;
  };
  PhysicsWorld world_;
  std::vector<Entry> colliders_;
  std::vector<Ref<Collider>> changed_;  // the queued colliders
  unsigned long listenedAt_ = ~0ul;     // the structure version the colliders' listeners were found at
  bool waiting_ = false;                // the last step left moved bodies waiting
};

}  // namespace sh
