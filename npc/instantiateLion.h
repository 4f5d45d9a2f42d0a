#pragma once
// Brings lions into a level: a wave of up to four at the first four spawn points `waitTime`
// seconds after each FleshAwake, and one replacement at the next spawn point for every animal
// killed.
#include <vector>

#include "platform/engine/Engine.h"

namespace sh {

class instantiateLion : public Component {
 public:
  static Ref<instantiateLion> instance;  // the last created spawner
  Prefab LionPrefab;
  float waitTime = 3.0f;
  std::vector<Ref<Transform>> LionPosition;  // spawn points, in order
  int position = 0;  // spawn points used by a wave
  int value = 1;     // spawn point used last by InstntiateNext

  void Awake() override;
  void Start() override;

  void FleshAwake();
  void InstntiateNext();
  void Lion();
};

}  // namespace sh
