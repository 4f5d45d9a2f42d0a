#pragma once
// The collision world: a headless server of bodies, queries and contacts on Bullet's collision
// world. It knows nothing of scene objects; each body carries an opaque user pointer that the
// component layer fills with its collider.
//
// Rules the game relies on:
// - Distances are world units; a query's direction need not be unit length (it is normalised).
// - A query of zero or negative length, a zero direction, a NaN or infinite input, or a shape of
//   zero or negative size finds nothing. Nothing is logged and nothing asserts.
// - An infinite max distance reaches to the end of the world's content.
// - A ray or a sweep does not report bodies it starts inside; the "all" forms of the sphere cast
//   report them at distance 0, with the cast origin as point and the reversed direction as normal.
// - Triangle mesh faces are one-sided for rays: a face fronts the side its (v1-v0)x(v2-v0) points to.
// - All-hit results are ordered by distance, then by body id, one hit per body.
// - Contacts are reported only for pairs with at least one kinematic body (character capsules are
//   kinematic): two static bodies never report anything, even when one is a trigger. A pair with
//   a trigger in it is a trigger contact, any other pair a collision contact. Bodies count as
//   touching within kContactDistance of each other.
// - Disabling a body ends its contacts at the next step; removing it drops them unreported.
// - A pair neither of whose bodies reports contacts is not looked at: its contact is dropped
//   unreported once neither does, and found afresh (reported as begun) once one does again.
// - Ignored pairs report no contacts and do not block each other's character moves; queries
//   still see both bodies.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Math.h"

namespace sh {

using BodyId = std::uint32_t;
constexpr BodyId kNoBody = 0;
constexpr int kLayerCount = 32;
constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr float kContactDistance = 0.01f;

// Triangle soup for a static mesh body, in the body's local space. Once handed over (as a
// shared pointer to const) it is never changed: the collision world's kept trees and the
// navigation bake's kept tiles know a mesh by its address.
struct TriangleMesh {
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle

  // Set when the soup is a height field: columns x rows points `spacing` apart from `origin`
  // (x, z), row after row along z (vertex j * columns + i at origin + (i, j) * spacing), each cell
  // two triangles (i,j)(i,j+1)(i+1,j) and (i+1,j)(i,j+1)(i+1,j+1) in that order. The world then
  // collides with the grid itself, with no tree to build over the triangles. A soup that does not
  // match its grid is taken as a plain soup.
  struct Grid {
    int columns = 0, rows = 0;
    float spacing = 0;
    Vec2 origin{0};
  };
  std::optional<Grid> grid;
};

struct Shape {
  enum class Kind { Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::Box;
  Vec3 halfExtents{0.5f};     // box
  float radius = 0.5f;        // sphere, capsule
  float height = 2.0f;        // capsule: total height along local y, end caps included
  std::shared_ptr<const TriangleMesh> mesh;  // mesh
  Vec3 meshScale{1.0f};       // mesh

  static Shape box(const Vec3& halfExtents);
  static Shape sphere(float radius);
  static Shape capsule(float radius, float height);
  static Shape triangles(std::shared_ptr<const TriangleMesh> mesh, const Vec3& scale = Vec3(1));
};

struct BodyDesc {
  Shape shape;
  Vec3 position{0};
  Quat rotation = kIdentity;
  int layer = 0;           // 0..31
  bool trigger = false;    // detects overlaps, blocks nothing
  bool kinematic = false;  // moved by code; static bodies only meet kinematic ones
  bool enabled = true;
  bool reportsContacts = true;  // its pairs are looked at for contacts
  void* user = nullptr;    // opaque to the world
};

enum class Triggers { Ignore, Include };

struct QueryFilter {
  std::uint32_t layerMask = kAllLayers;
  Triggers triggers = Triggers::Include;
};

struct Hit {
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  BodyId body = kNoBody;
  void* user = nullptr;
};

struct ContactPair {
  BodyId a = kNoBody, b = kNoBody;  // a < b
  void* userA = nullptr;
  void* userB = nullptr;
};

// Pairs that began or ended touching in the last step, each list ordered by (a, b).
struct ContactEvents {
  std::vector<ContactPair> collisionBegan, collisionEnded, triggerBegan, triggerEnded;
};

struct CharacterSettings {
  float stepOffset = 0.3f;      // tallest ledge climbed without jumping
  float slopeLimit = 45.0f;     // degrees; steeper ground is a wall
  std::uint32_t layerMask = kAllLayers;  // bodies that block the capsule
};

struct CharacterMove {
  bool grounded = false;        // touched ground below during the move
  bool collidedSides = false;
  bool collidedAbove = false;
  bool collidedBelow = false;
  Vec3 position{0};             // the capsule's centre after the move
  Vec3 groundNormal{0};         // of the last ground touched, zero when airborne
};

class PhysicsWorld {
 public:
  // Bodies of the same triangle mesh share one tree (or, for a height grid, one copy of its
  // heights), kept for the recent meshes of the run (32 of them); this forgets the kept ones (a
  // benchmark's cold start).
  static void forgetMeshTrees();
  // Makes and keeps the mesh's tree now, so that a body of it added later finds it made. Safe to
  // call from any thread, beside worlds in use; a body asking for a tree being made waits for it.
  // Invalid meshes are left alone.
  static void prepareMesh(const std::shared_ptr<const TriangleMesh>& mesh);
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Adds a body; a degenerate shape is kept but collides with nothing until resized.
  BodyId add(const BodyDesc& desc);
  // Removes a body; its contacts are dropped without events. Unknown ids are ignored.
  void remove(BodyId id);
  // True while the id names a body of this world.
  bool contains(BodyId id) const;
  // The body's current description, or null for an unknown id.
  const BodyDesc* body(BodyId id) const;
  // Moves a body (its shape's centre and orientation); NaN poses are refused.
  void setPose(BodyId id, const Vec3& position, const Quat& rotation);
  // Replaces a body's shape.
  void setShape(BodyId id, const Shape& shape);
  // Moves a body to a layer 0..31; other values are refused.
  void setLayer(BodyId id, int layer);
  // Switches the trigger flag.
  void setTrigger(BodyId id, bool trigger);
  // Switches the kinematic flag.
  void setKinematic(BodyId id, bool kinematic);
  // Takes a body out of (or back into) contacts, queries and character moves.
  void setEnabled(BodyId id, bool enabled);
  // Switches whether the body's pairs are looked at for contacts.
  void setReportsContacts(BodyId id, bool reports);
  // Replaces the opaque user pointer.
  void setUser(BodyId id, void* user);
  // Stops or restores contacts and character blocking between two bodies.
  void ignorePair(BodyId a, BodyId b, bool ignore = true);
  // True while the pair is ignored.
  bool isIgnored(BodyId a, BodyId b) const;

  // Closest body along a ray.
  std::optional<Hit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                             const QueryFilter& filter = {}) const;
  // Every body along a ray.
  std::vector<Hit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                              const QueryFilter& filter = {}) const;
  // Closest body met by a swept sphere.
  std::optional<Hit> sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                float maxDistance, const QueryFilter& filter = {}) const;
  // Every body met by a swept sphere, those overlapping it at the start included.
  std::vector<Hit> sphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                 float maxDistance, const QueryFilter& filter = {}) const;
  // Closest body on the segment from start to end.
  std::optional<Hit> linecast(const Vec3& start, const Vec3& end,
                              const QueryFilter& filter = {}) const;
  // True when any body overlaps the capsule around the segment a-b (a sphere when a == b).
  bool checkCapsule(const Vec3& a, const Vec3& b, float radius,
                    const QueryFilter& filter = {}) const;
  // Bodies overlapping a sphere, ordered by id.
  std::vector<BodyId> overlapSphere(const Vec3& center, float radius,
                                    const QueryFilter& filter = {}) const;

  // Moves a capsule body by collide-and-slide, stepping up ledges; updates its pose.
  CharacterMove moveCharacter(BodyId capsule, const Vec3& motion,
                              const CharacterSettings& settings = {});

  // Remembers where the moving bodies are now, their broadphase boxes grown by margin each way;
  // movedSinceNoted tells how far one has gone since (infinite for one not noted).
  void noteMovingPlaces(float margin);
  float movedSinceNoted(BodyId id) const;
  // Whether a body may wait to be moved to a new place: its broadphase box as it stands and the
  // box round a sphere of the given radius at the new centre both miss every grown box noted.
  // Mesh bodies, moving bodies and bodies out of the world never wait.
  bool apartFromMoving(BodyId id, const Vec3& centre, float radius) const;

  // Finds the pairs touching now and the changes since the last step.
  void step();
  // The changes found by the last step.
  const ContactEvents& events() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace sh
