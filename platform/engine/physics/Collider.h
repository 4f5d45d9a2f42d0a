#pragma once
// Colliders: components that put a body into the collision world, on their object's layer,
// following the object's world placement and active state. The collision world hears of every
// move, reparenting, layer change, enable change and destruction request of a collider's object
// (or an ancestor) and of every write of the trigger flag, and brings just those bodies in step
// before the next query or physics step. Edits of a collider's size fields and centre reach the
// world at the next physics step (or its next enable). A collider counts as moving (kinematic) when a
// Rigidbody sits on its object or an ancestor; otherwise it is static and only meets moving
// bodies and character capsules.
#include <array>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace sh {

class Collider;
class Rigidbody;

// The trigger flag: reads and writes as a bool; a write reaches the collision world by the next
// query.
class TriggerFlag {
 public:
  using reflected_as = bool;
  explicit TriggerFlag(Collider& owner) : owner_(&owner) {}
  TriggerFlag(const TriggerFlag&) = default;
  TriggerFlag& operator=(bool on);
  TriggerFlag& operator=(const TriggerFlag& other) { return *this = static_cast<bool>(other); }
  operator bool() const { return on_; }

 private:
  Collider* owner_;
  bool on_ = false;
};

class Collider : public Component {
 public:
  TriggerFlag isTrigger{*this};
  // Counts as walkable or blocking geometry when the navigation mesh is baked.
  bool navigationStatic = true;

  // The Rigidbody on this object or its nearest ancestor with one; null for a static collider.
  Rigidbody* attachedRigidbody() const;
  // The collision world's id of this collider's body (kNoBody before its first activation).
  BodyId bodyId() const { return body_; }
  // The body's shape in world units for the object's current scale, and its centre and rotation.
  virtual Shape worldShape() const = 0;
  virtual Vec3 worldCenter() const;
  virtual Quat worldRotation() const;
  virtual bool movesByItself() const { return false; }

 protected:
  // The fields its body is made from in its own space (centre, sizes, mesh), so that a physics
  // step notices their edits without working every body out again. By default the body's world
  // centre and shape themselves.
  struct Fields {
    std::array<float, 10> values{};
    const void* mesh = nullptr;
    bool operator==(const Fields&) const = default;
  };
  virtual Fields fields() const;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsService;
  friend class TriggerFlag;
  Fields syncedFields_;  // as they were when the body was last brought in step
  BodyId body_ = kNoBody;
  unsigned long syncedStamp_ = 0;
  bool queued_ = false;  // waiting in the collision world's list of bodies to bring in step
  Ref<Rigidbody> rigidbody_;
  bool rigidbodyKnown_ = false;
  bool moving_ = false;  // by itself or under rigidbody_, as found at rigidbodyAt_
  unsigned long rigidbodyAt_ = 0;  // the scene's structure version it was looked up at
};

class BoxCollider : public Collider {
 public:
  Vec3 center{0};
  Vec3 size{1};
  Shape worldShape() const override;
  Vec3 worldCenter() const override;

 protected:
  Fields fields() const override;
};

class SphereCollider : public Collider {
 public:
  Vec3 center{0};
  float radius = 0.5f;
  Shape worldShape() const override;
  Vec3 worldCenter() const override;

 protected:
  Fields fields() const override;
};

class CapsuleCollider : public Collider {
 public:
  Vec3 center{0};
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // the capsule's axis: 0 = x, 1 = y, 2 = z
  Shape worldShape() const override;
  Vec3 worldCenter() const override;
  Quat worldRotation() const override;

 protected:
  Fields fields() const override;
};

// A static triangle mesh (ground, terrain), in the object's local space.
class MeshCollider : public Collider {
 public:
  std::shared_ptr<const TriangleMesh> sharedMesh;
  Shape worldShape() const override;

 protected:
  Fields fields() const override;
};

// Marks its object's colliders (and its children's) as moving bodies. Dynamics are not
// simulated: every Rigidbody moves only where code places it, whatever isKinematic says.
class Rigidbody : public Component {
 public:
  bool isKinematic = false;
  bool useGravity = true;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace sh
