/*
 * Builds flat ground with a wall, the player, the NPC manager, a two-point route and five NPCs
 * that are left inactive. The route has to exist before the setups, because the patroller's setup
 * points to its waypoint group. Each setup is then copied into a table with a position and a
 * heading, and one loop turns the rows into objects.
 */
#include "app/NpcCheck.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Scene.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Renderer.h"
#include "platform/kit/NpcPrefabs.h"
#include "platform/kit/Prefabs.h"
#include "platform/kit/WaypointGroup.h"
#include "player/CameraControl.h"

namespace sh {

void RegisterNpcCheckScene() {
  SceneManager::Register("NpcCheck", [] {
    GameObject& ground = GameObject::Create("Ground");
    ground.setLayer(layer::Ground);
    ground.transform().setPosition(Vec3(0, -0.5f, 0));
    ground.AddComponent<BoxCollider>().size = Vec3(200, 1, 200);
    MeshRenderer& grass = ground.AddComponent<MeshRenderer>();
    grass.mesh = MeshKind::Ground;
    grass.size = Vec3(200, 1, 200);
    // A wall across x = -20..-10 at z = 10: blocks sight between its two sides.
    GameObject& wall = GameObject::Create("Wall");
    // Centre y 2 with height 4 makes the wall reach from y = 0 to y = 4, so it stands on the
    // ground.
    wall.transform().setPosition(Vec3(-15, 2, 10));
    wall.AddComponent<BoxCollider>().size = Vec3(10, 4, 1);
    wall.AddComponent<MeshRenderer>().size = Vec3(10, 4, 1);

    GameObject& player = BuildPlayer({});
    if (GameObject* camera = GameObject::Find("MainCamera")) camera->AddComponent<CameraControl>().playerObj = &player;
    BuildNpcManager();

    Engine::get().beginConstruction();
    GameObject& route = GameObject::Create("Route");
    // The patroller starts at z = 25 on the same x, 5 units short of this point and 25 short of
    // the next.
    GameObject::Create("Route1", &route.transform()).transform().setPosition(Vec3(30, 0, 30));
    GameObject::Create("Route2", &route.transform()).transform().setPosition(Vec3(30, 0, 50));
    WaypointGroup& group = route.AddComponent<WaypointGroup>();
    Engine::get().endConstruction();

    struct Placed {
      NpcSetup setup;
      Vec3 at;
      float yaw;
    };
    NpcSetup guard{.name = "Guard", .faction = 2, .standWatch = true};
    NpcSetup patroller{.name = "Patroller", .faction = 2, .waypointGroup = &group};
    NpcSetup ally{.name = "Ally", .faction = 1, .standWatch = true};
    NpcSetup rogue{.name = "Rogue", .faction = 3, .standWatch = true};
    NpcSetup hunter{.name = "Hunter", .faction = 2, .huntPlayer = true};
    // Seen from above, the line from the ally at (-3, 0) to the guard at (0, 20) crosses z = 10 at
    // x = -1.5, clear of the wall, while its line to the rogue at (-40, 40) crosses at x = -12.25,
    // through it.
    for (const Placed& p : {Placed{guard, Vec3(0, 0, 20), 180}, Placed{patroller, Vec3(30, 0, 25), 0},
                            Placed{ally, Vec3(-3, 0, 0), 0}, Placed{rogue, Vec3(-40, 0, 40), 90},
                            Placed{hunter, Vec3(60, 0, -60), 0}}) {
      GameObject& npc = BuildNpc(p.setup, p.at, p.yaw);
      npc.SetActive(false);
    }
  });
}

}  // namespace sh
