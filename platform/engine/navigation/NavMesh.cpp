#include "platform/engine/navigation/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/navigation/NavMeshAgent.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Camera.h"

namespace sh {

namespace {

// Agents farther than these from the main camera are stepped less often (NavStepTier).
constexpr float kCloseAgentDistance = 25.0f;
constexpr float kNearAgentDistance = 60.0f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

[[maybe_unused]] const bool registered =
    (Engine::registerService(200, [] { return std::make_unique<NavigationService>(); }), true);

NavBakeSettings defaultBakeSettings() {
  NavBakeSettings s;
  s.tileSize = 128;  // keeps each tile's vertex count in Detour's range on large levels
  return s;
}

bool walkableStaticKind(const Collider& c) {
  return !c.isTrigger && c.navigationStatic && !c.movesByItself() && !c.attachedRigidbody() &&
         !c.GetComponentInParent<NavMeshAgent>();
}

void addCollider(NavGeometry& g, const Collider& c) {
  Shape s = c.worldShape();
  Vec3 at = c.worldCenter();
  Quat turn = c.worldRotation();
  // One collider placed at NaN would make the whole geometry unusable: leave it out.
  bool finite = isFinite(at) && std::isfinite(turn.x) && std::isfinite(turn.y) && std::isfinite(turn.z) &&
                std::isfinite(turn.w) && isFinite(s.halfExtents) && std::isfinite(s.radius) && std::isfinite(s.height);
  if (!finite) return;
  switch (s.kind) {
    case Shape::Kind::Box: g.addBox(at, s.halfExtents, turn); break;
    case Shape::Kind::Sphere: g.addBox(at, Vec3(s.radius), turn); break;
    case Shape::Kind::Capsule: g.addBox(at, Vec3(s.radius, s.height * 0.5f, s.radius), turn); break;
    case Shape::Kind::Mesh:
      // Held, not copied: a level's ground is read only if its bake is not kept from before.
      if (s.mesh)
        g.addMesh(std::shared_ptr<const std::vector<Vec3>>(s.mesh, &s.mesh->vertices),
                  std::shared_ptr<const std::vector<std::uint32_t>>(s.mesh, &s.mesh->indices),
                  c.transform().localToWorldMatrix());
      break;
  }
}

}  // namespace

NavBakeSettings NavMesh::bakeSettings = defaultBakeSettings();

bool NavMesh::Bake() {
  NavGeometry g;
  for (Collider* c : FindObjectsOfType<Collider>())
    if (c->isActiveAndEnabled() && walkableStaticKind(*c)) addCollider(g, *c);
  NavMeshWorld& world = NavigationService::get().world();
  if (g.empty()) {
    // A scene without walkable ground (a menu) has no mesh; that is not a failure worth a line.
    world.clear();
    return false;
  }
  if (world.bake(g, bakeSettings)) return true;
  Log::Write("navigation mesh could not be baked: " + world.lastBakeError());
  return false;
}

void NavMesh::BakeAhead(const std::vector<GameObject*>& switchedOn) {
  // Active in the hierarchy once those objects are switched on.
  auto willBeActive = [&](const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
      const GameObject& g = t->gameObject();
      if (!g.activeSelf() && std::find(switchedOn.begin(), switchedOn.end(), &g) == switchedOn.end()) return false;
    }
    return true;
  };
  NavGeometry g;
  for (Collider* c : FindObjectsOfType<Collider>(true))
    if (c->enabled() && walkableStaticKind(*c) && willBeActive(c->gameObject())) addCollider(g, *c);
  if (!g.empty()) NavMeshWorld::bakeAhead(std::move(g), bakeSettings);
}

bool NavMesh::HasMesh() { return NavigationService::get().world().hasMesh(); }

bool NavMesh::SamplePosition(const Vec3& p, NavMeshHit* hit, float maxDistance, int) {
  Vec3 onMesh;
  bool found = NavigationService::get().world().samplePosition(p, maxDistance, &onMesh);
  if (hit) *hit = found ? NavMeshHit{onMesh, glm::length(onMesh - p), true} : NavMeshHit{};
  return found;
}

bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, int, NavMeshPath* path) {
  NavPath p = NavigationService::get().world().calculatePath(from, to);
  if (path) *path = {p.status, std::move(p.corners)};
  return p.status != NavPathStatus::Invalid;
}

NavigationService& NavigationService::get() {
  if (auto* s = Engine::get().service<NavigationService>()) return *s;
  static NavigationService detached;  // only when the service was never registered
  return detached;
}

void NavigationService::noteRefusal(NavMeshAgent& a, const NavAgentState& s) {
  if (!s.refused || a.refusalLogged_) return;
  a.refusalLogged_ = true;
  Log::Write("navigation agent " + a.gameObject().name() + " could not join the crowd: it stays where it is");
}

void NavigationService::attach(NavMeshAgent& a) {
  if (a.id_ != kNoAgent) return;
  a.id_ = world_.addAgent(a.transform().position(), a.params());
  a.pushed_ = false;
  world_.setFacing(a.id_, a.transform().forward());
  NavAgentState s = world_.agentState(a.id_);
  noteRefusal(a, s);
  if (s.onMesh && a.updatePosition) a.transform().setPosition(s.position);
  a.placedStamp_ = a.transform().worldStamp();
  a.placedAt_ = Vec3(kNaN);
  a.placedFacing_ = Vec3(kNaN);
  agents_.push_back(&a);
}

void NavigationService::detach(NavMeshAgent& a) {
  if (a.id_ == kNoAgent) return;
  world_.removeAgent(a.id_);
  a.id_ = kNoAgent;
  agents_.erase(std::remove(agents_.begin(), agents_.end(), &a), agents_.end());
}

void NavigationService::frame(float dt) {
  if (Camera* view = Camera::main())
    world_.setFocus(view->transform().position(), kNearAgentDistance, kCloseAgentDistance);
  else
    world_.clearFocus();
  for (NavMeshAgent* a : agents_) {
    a->push();
    if (a->transform().worldStamp() == a->placedStamp_) continue;
    // Code moved or turned the object: the agent follows, still heading for its destination.
    NavAgentState s = world_.agentState(a->id_);
    world_.setFacing(a->id_, a->transform().forward());
    if (!approxEqual(s.position, a->transform().position())) {
      world_.warp(a->id_, a->transform().position());
      if (s.hasPath) world_.setDestination(a->id_, s.destination);
    }
    a->placedStamp_ = a->transform().worldStamp();
    a->placedAt_ = Vec3(kNaN);  // the next frame puts the object where the agent is
    a->placedFacing_ = Vec3(kNaN);  // ... and turns it
  }
  world_.update(dt);
  if (!(dt > 0)) return;
  for (NavMeshAgent* a : agents_) {
    NavAgentState s = world_.agentState(a->id_);
    noteRefusal(*a, s);
    if (!s.onMesh) continue;
    Transform& t = a->transform();
    bool moving = a->updateRotation && glm::length(Vec3(s.velocity.x, 0, s.velocity.z)) > 0.1f;
    // Untouched since the service turned it to the facing it still has: only its place is new.
    bool turn = moving && !(t.worldStamp() == a->placedStamp_ && s.facing == a->placedFacing_);
    // An agent standing where it was placed leaves its object alone (nothing to tell the
    // colliders and the rest that watch it).
    if (!turn && (!a->updatePosition || s.position == a->placedAt_)) continue;
    a->placedAt_ = s.position;
    if (turn) a->placedFacing_ = s.facing;
    if (a->updatePosition && turn)
      t.setPositionAndRotation(s.position, lookRotation(s.facing));
    else if (a->updatePosition)
      t.setPosition(s.position);
    else if (turn)
      t.setRotation(lookRotation(s.facing));
    a->placedStamp_ = t.worldStamp();
  }
}

bool NavigationService::workingAhead() const { return NavMeshWorld::bakingAhead(); }

void NavigationService::deferSceneBake() {
  if (Engine::get().sceneLoadUnderway()) sceneBakeDeferred_ = true;
}

void NavigationService::sceneLoaded() {
  bool deferred = sceneBakeDeferred_;
  sceneBakeDeferred_ = false;
  if (deferred) {
    world_.clear();  // the old scene's mesh must not outlive it
    return;
  }
  NavMesh::Bake();
}

}  // namespace sh
