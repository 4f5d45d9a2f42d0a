#pragma once
#include "kit/KitFixture.h"
#include "npc/AI.h"
#include "platform/engine/Random.h"
#include "platform/engine/navigation/NavMesh.h"
#include "platform/engine/navigation/NavMeshAgent.h"
#include "platform/engine/physics/Collider.h"
#include "platform/kit/CharacterDamage.h"
#include "platform/kit/NpcAttack.h"
#include "platform/kit/NpcPrefabs.h"
#include "platform/kit/NpcRegistry.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/PlayerMovement.h"
#include "platform/kit/PlayerWeapons.h"
#include "platform/kit/Prefabs.h"
#include "platform/kit/Weapon.h"
#include "player/CameraControl.h"

// Flat baked ground, the player at the origin looking along +z, and the "NPC Manager".
class NpcTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    sh::Random::Seed(1);
    sh::Engine::get().beginConstruction();
    sh::GameObject& ground = sh::GameObject::Create("Ground");
    ground.transform().setPosition(sh::Vec3(0, -0.5f, 0));
    ground.AddComponent<sh::BoxCollider>().size = sh::Vec3(200, 1, 200);
    sh::Engine::get().endConstruction();
    player = &sh::BuildPlayer({});
    sh::CameraControl& view = sh::GameObject::Find("MainCamera")->AddComponent<sh::CameraControl>();
    view.playerObj = player;
    pc = player->GetComponent<sh::PlayerCharacter>();
    move = player->GetComponent<sh::PlayerMovement>();
    registry = sh::BuildNpcManager().GetComponent<sh::NpcRegistry>();
    sh::NavMesh::Bake();
    frames(1);
  }
  // An NPC at `at` facing `yaw`, after its first frame.
  sh::AI& npc(sh::NpcSetup setup, sh::Vec3 at, float yaw = 0) {
    sh::GameObject& g = sh::BuildNpc(setup, at, yaw);
    frames(1);
    return *g.GetComponent<sh::AI>();
  }
  sh::AI& hostile(sh::Vec3 at, float yaw = 0, const std::string& name = "Enemy") {
    return npc({.name = name, .faction = 2, .standWatch = true}, at, yaw);
  }
  // The NPC with its routines stopped and its settling time over, for single perception steps.
  static void quiet(sh::AI& ai) {
    ai.StopAllCoroutines();
    ai.spawnTime = sh::Time::time() - 2.0f;
  }
  sh::Weapon& weapon() { return *pc->weapons()->CurrentWeapon(); }
  // The yaw at which an NPC at `at` sees the player's aim point with the given dot product of
  // its facing and the sight direction.
  float yawForDot(const sh::AI& ai, float dot) const {
    sh::Vec3 dir = glm::normalize(player->transform().position() + sh::Vec3(0, ai.playerAimHeight(), 0) - ai.eyePoint());
    float flat = std::sqrt(dir.x * dir.x + dir.z * dir.z);
    float base = std::atan2(dir.x, dir.z) * sh::kRad2Deg;
    return base + std::acos(std::clamp(dot / flat, -1.0f, 1.0f)) * sh::kRad2Deg;
  }

  sh::GameObject* player = nullptr;
  sh::PlayerCharacter* pc = nullptr;
  sh::PlayerMovement* move = nullptr;
  sh::NpcRegistry* registry = nullptr;
};
