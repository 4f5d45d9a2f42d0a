#pragma once
// Keeps spawning copies of one template at random points around itself, at random intervals,
// until Stop is set.
#include "platform/engine/Engine.h"

namespace sh {

class Zombie_Respawn : public Component {
 public:
  Prefab enemies;
  Vec3 SpawnValues{0};   // half-widths of the spawn area along world x and z
  float SpawnWait = 0.0f;  // drawn anew every frame
  float MostWait = 0.0f;
  float LeastWait = 0.0f;
  int StartWait = 0;       // whole seconds before the first spawn
  bool Stop = false;

  void Start() override;
  void Update() override;

  Routine WaitSpawner();
};

}  // namespace sh
