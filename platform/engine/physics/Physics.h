#pragma once
// The game's door to the collision world: queries in world units with a layer mask and a
// trigger setting, collision ignoring, and what contact handlers receive.
//
// Defaults follow component engines: ray and sphere casts, line casts and capsule checks test
// every layer but "Ignore Raycast"; overlaps test every layer; the trigger setting UseGlobal
// reads queriesHitTriggers (true). Rays and sweeps leave out colliders they start inside (the
// "all" sphere cast lists those at distance 0). All-hit results come nearest first, ties by
// the order the colliders were first enabled.
#include <limits>
#include <vector>

#include "platform/engine/Layers.h"
#include "platform/engine/Math.h"

namespace sh {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  Collider* collider = nullptr;
  // The hit Rigidbody's placement when the collider has one, else the collider's own.
  Transform* transform = nullptr;
  Rigidbody* rigidbody = nullptr;
};

// What OnCollisionEnter and OnCollisionExit receive: the other side of the contact; its object
// and placement are the Rigidbody's when the other collider has one.
struct Collision {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  Rigidbody* rigidbody = nullptr;
};

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class Physics {
 public:
  static constexpr unsigned kAllLayers = LayerMask::kAll;
  static constexpr unsigned kDefaultRaycastLayers = ~(1u << layer::IgnoreRaycast);
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  using QTI = QueryTriggerInteraction;

  // Whether queries with QueryTriggerInteraction::UseGlobal see triggers.
  static bool queriesHitTriggers;

  // Closest collider along a ray; fills hit when given.
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit = nullptr,
                      float maxDistance = kInfinity, unsigned layerMask = kDefaultRaycastLayers,
                      QTI triggers = QTI::UseGlobal);
  // The same along a camera's ray.
  static bool Raycast(const Ray& ray, RaycastHit* hit = nullptr, float maxDistance = kInfinity,
                      unsigned layerMask = kDefaultRaycastLayers, QTI triggers = QTI::UseGlobal) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
  }
  // Every collider along a ray.
  static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                            float maxDistance = kInfinity,
                                            unsigned layerMask = kDefaultRaycastLayers,
                                            QTI triggers = QTI::UseGlobal);
  // Closest collider met by a sphere swept along a ray.
  static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                         float maxDistance = kInfinity, unsigned layerMask = kDefaultRaycastLayers,
                         QTI triggers = QTI::UseGlobal);
  // Every collider met by a swept sphere.
  static std::vector<RaycastHit> SphereCastAll(const Vec3& origin, float radius,
                                               const Vec3& direction, float maxDistance = kInfinity,
                                               unsigned layerMask = kDefaultRaycastLayers,
                                               QTI triggers = QTI::UseGlobal);
  // Closest collider on the segment from start to end.
  static bool Linecast(const Vec3& start, const Vec3& end, RaycastHit* hit = nullptr,
                       unsigned layerMask = kDefaultRaycastLayers, QTI triggers = QTI::UseGlobal);
  // True when any collider overlaps the capsule around the segment start-end.
  static bool CheckCapsule(const Vec3& start, const Vec3& end, float radius,
                           unsigned layerMask = kDefaultRaycastLayers, QTI triggers = QTI::UseGlobal);
  // Colliders overlapping a sphere.
  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                              unsigned layerMask = kAllLayers,
                                              QTI triggers = QTI::UseGlobal);
  // Stops (or restores) contacts and character blocking between two colliders.
  static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
  // True while the two colliders ignore each other.
  static bool GetIgnoreCollision(Collider* a, Collider* b);
};

}  // namespace sh
