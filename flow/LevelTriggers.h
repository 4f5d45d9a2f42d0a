#pragma once
// The animal counter: counts down the animals still to be killed in the level; at zero, 2 seconds
// later, the level-complete dialog opens (on the last level with the last-level dialog too), an
// interstitial is requested, the next level is unlocked and time stops.
#include "platform/engine/ui/Controls.h"
#include "platform/engine/Engine.h"

namespace sh {

class Animal;

class LevelTriggers : public Component {
 public:
  static Ref<LevelTriggers> Instance;  // the last created counter
  static int totaltarget;              // animals still to be killed; outlives the scene
  Ref<Text> totaltext;

  // Animals to kill by level index.
  static constexpr int kTargets[10] = {2, 4, 6, 8, 10, 12, 14, 16, 14, 15};

  void Awake() override;
  void Start() override;

  void TotalTarget();
  // One counted animal death.
  void Damage();
  void LevelCompleteDialogue();
  void UnlockLevel();

  // The game's step in the animal package's death handling (installed from platform/hooks).
  static void AnimalDeath(Animal& animal);

 private:
  int levelvalue = 0;
};

}  // namespace sh
