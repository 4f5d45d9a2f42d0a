/*
 * Start launches a coroutine that waits once and then loops: place a copy, wait, repeat. Update
 * redraws SpawnWait meanwhile, and the loop uses whichever value is current when its wait begins.
 */
#include "npc/Zombie_Respawn.h"

#include "platform/engine/Random.h"
#include "platform/engine/Reflection.h"

namespace sh {

void Zombie_Respawn::Start() { StartCoroutine(WaitSpawner(), "WaitSpawner"); }

void Zombie_Respawn::Update() { SpawnWait = Random::Range(LeastWait, MostWait); }

Routine Zombie_Respawn::WaitSpawner() {
  co_await wait(static_cast<float>(StartWait));
  // Stop is read only between waits, and once the loop has ended nothing here restarts it.
  while (!Stop) {
    float a = Random::Range(-SpawnValues.x, SpawnValues.x);
    float b = Random::Range(-SpawnValues.z, SpawnValues.z);
    Instantiate(enemies, transform().position() + Vec3(a, 1.0f, b), transform().rotation());
    co_await wait(SpawnWait);
  }
}

SH_REFLECT(Zombie_Respawn) {
  cls.field("SpawnValues", &Zombie_Respawn::SpawnValues);
  cls.field("SpawnWait", &Zombie_Respawn::SpawnWait);
  cls.field("MostWait", &Zombie_Respawn::MostWait);
  cls.field("LeastWait", &Zombie_Respawn::LeastWait);
  cls.field("StartWait", &Zombie_Respawn::StartWait);
  cls.field("Stop", &Zombie_Respawn::Stop);
}

}  // namespace sh
