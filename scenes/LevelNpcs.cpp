/*
 * Turns a level's NPC tables into scene objects under one holder that is handed back switched off.
 * Routes are built first, because posts and spawners refer to them by index; then come the posted
 * NPCs, with a chain of move triggers for those that lead the hunter, and last the spawners. Role
 * settings come from one function, and each post or spawner then adjusts its own copy.
 */
#include "scenes/LevelNpcs.h"

#include <string>

#include "npc/AI.h"
#include "npc/AutoWayPoint.h"
#include "platform/engine/Layers.h"
#include "platform/engine/physics/Collider.h"
#include "platform/kit/MoveTrigger.h"
#include "platform/kit/NpcPrefabs.h"
#include "platform/kit/NpcSpawner.h"
#include "platform/kit/WaypointGroup.h"
#include "scenes/LevelContent.h"

namespace sh {

// Poachers and the band shoot wide and hit lightly enough that a hunter who keeps moving and
// fires back outlasts a few of them; rangers are steadier and tougher.
NpcSetup NpcRoleSetup(NpcRole role) {
  // Fields that a case leaves alone keep the defaults of NpcSetup; the route and the hunting of
  // the player are not a matter of role and are set by the builder.
  NpcSetup s;
  switch (role) {
    case NpcRole::Ranger:
      s.name = "Ranger";
      s.faction = 1;
      s.hitPoints = 150.0f;
      s.damage = 14.0f;
      s.inaccuracy = 2.0f;
      s.standWatch = true;
      s.followOnUse = true;
      s.ignoreFriendlyFire = true;
      break;
    case NpcRole::Poacher:
      s.name = "Poacher";
      s.faction = 2;
      s.hitPoints = 60.0f;
      s.damage = 3.0f;
      s.inaccuracy = 6.0f;
      break;
    case NpcRole::Bandit:
      s.name = "Bandit";
      s.faction = 3;
      s.hitPoints = 70.0f;
      s.damage = 5.0f;
      s.inaccuracy = 4.5f;
      break;
  }
  return s;
}

namespace {

// The tables give x and z only, so whatever y comes in is replaced by the terrain's height.
Vec3 onGround(const LevelContent& content, Vec3 p) {
  p.y = GroundHeight(content, p);
  return p;
}

const Color kRouteColors[] = {{1.0f, 0.6f, 0.1f, 1}, {0.2f, 0.8f, 1.0f, 1}, {0.9f, 0.3f, 0.9f, 1}};

// A route's kit waypoint group, its points marked in the debug view and linked as group
// `index + 1` of the waypoint network.
WaypointGroup& buildRoute(const LevelContent& content, const NpcRoute& route, int index, GameObject& parent) {
  GameObject& g = GameObject::Create("Route" + std::to_string(index), &parent.transform());
  int n = 0;
  for (const Vec3& p : route.points) {
    GameObject& point = GameObject::Create("Route" + std::to_string(index) + "Point" + std::to_string(n), &g.transform());
    point.transform().setPosition(onGround(content, p) + Vec3(0, 0.3f, 0));
    AutoWayPoint& node = point.AddComponent<AutoWayPoint>();
    node.waypointGroup = index + 1;
    // Numbers run from 0 in the order of the route's points, matching the order of the children.
    node.waypointNumber = n++;
    DrawGizmos& marker = point.AddComponent<DrawGizmos>();
    // Colours repeat after the third route: index 3 takes the first one again.
    marker.color = kRouteColors[static_cast<size_t>(index) % std::size(kRouteColors)];
    marker.size = 0.3f;
  }
  // The group is added last, once every point is already a child.
  return g.AddComponent<WaypointGroup>();  // takes its children in order
}

// A guide's move triggers: one round its post and one round each stop but the last, each sending
// it on to the next stop and switching the next trigger on. Triggers take no shots and block no
// one's sight.
void buildLead(const LevelContent& content, const NpcPost& post, AI& npc, GameObject& parent) {
  constexpr float kReach = 4.0f;
  Engine::get().beginConstruction();
  GameObject& lead = GameObject::Create(npc.gameObject().name() + "Lead", &parent.transform());
  MoveTrigger* previous = nullptr;
  Vec3 from = post.position;
  for (size_t i = 0; i < post.leadStops.size(); ++i) {
    GameObject& g = GameObject::Create("Trigger" + std::to_string(i), &lead.transform());
    g.setLayer(layer::IgnoreRaycast);
    // For the guide of level index 3, trigger 0 stands at the post (-3, 8) and sends it to (-4,
    // 22); trigger 1 stands at (-4, 22) and sends it to (2, 34).
    g.transform().setPosition(onGround(content, from) + Vec3(0, 1, 0));
    SphereCollider& zone = g.AddComponent<SphereCollider>();
    zone.radius = kReach;
    zone.isTrigger = true;
    zone.navigationStatic = false;
    GameObject& stop = GameObject::Create("Stop" + std::to_string(i), &lead.transform());
    stop.transform().setPosition(onGround(content, post.leadStops[i]));
    MoveTrigger& trigger = g.AddComponent<MoveTrigger>();
    trigger.npcToMove = &npc;
    trigger.movePosition = &stop.transform();
    // Only the first trigger starts active; each later one is off until its predecessor hands
    // over, so the stops are taken in order.
    if (previous) {
      previous->nextTrigger = &g;
      g.SetActive(false);
    }
    previous = &trigger;
    from = post.leadStops[i];
  }
  Engine::get().endConstruction();
}

}  // namespace

GameObject* BuildLevelNpcs(const LevelContent& content, GameObject& root) {
  const LevelNpcs& npcs = content.npcs;
  // Routes alone do not count: without posts or spawners nothing is built and the caller gets
  // null.
  if (npcs.empty()) return nullptr;
  GameObject& holder = GameObject::Create("Npcs", &root.transform());
  // Switched off before anything is put in it, since the NPCs look for the navigation mesh as they
  // start; whoever takes the holder must switch it on after the bake.
  holder.SetActive(false);

  Engine::get().beginConstruction();
  std::vector<WaypointGroup*> routes;
  for (const NpcRoute& r : npcs.routes) routes.push_back(&buildRoute(content, r, static_cast<int>(routes.size()), holder));
  Engine::get().endConstruction();
  // Index -1, or one past the level's routes, gives null, which means no patrol.
  auto routeAt = [&](int i) { return i >= 0 && i < static_cast<int>(routes.size()) ? routes[static_cast<size_t>(i)] : nullptr; };

  int n = 0;
  for (const NpcPost& post : npcs.posts) {
    NpcSetup setup = NpcRoleSetup(post.role);
    // One counter runs across all roles, so level index 2 gets Ranger0, Poacher1 and Poacher2.
    setup.name += std::to_string(n++);
    setup.huntPlayer = post.huntPlayer;
    setup.waypointGroup = routeAt(post.route);
    // A route overrides the role's standing watch, otherwise a ranger given one would keep its
    // post.
    if (setup.waypointGroup) setup.standWatch = false;
    GameObject& npc = BuildNpc(setup, onGround(content, post.position), post.yaw, &holder.transform());
    if (!post.leadStops.empty()) buildLead(content, post, *npc.GetComponent<AI>(), holder);
  }
  int k = 0;
  for (const NpcSpawnerPost& post : npcs.spawners) {
    GameObject& g = GameObject::Create("NpcSpawner" + std::to_string(k++), &holder.transform());
    g.transform().setPosition(onGround(content, post.position));
    NpcSpawner& spawner = g.AddComponent<NpcSpawner>();
    NpcSetup setup = NpcRoleSetup(post.role);
    // Spawned NPCs patrol or hunt, so even a role that stands watch by default must not do so
    // here.
    setup.standWatch = false;
    spawner.NpcPrefab = NpcPrefab(setup);
    spawner.waypointGroup = routeAt(post.route);
    spawner.huntPlayer = post.huntPlayer;
    spawner.maxActive = post.maxActive;
    spawner.totalToSpawn = post.total;
    spawner.spawnDelay = post.delay;
  }
  return &holder;
}

}  // namespace sh
