#pragma once
// The NPC counter: counts down the shooter-kit characters still to be killed (their deaths are
// counted by the game's step in the character-damage death routine); once none are left, its own
// completion panel opens 2 seconds later, the next level is unlocked and time stops.
#include "platform/engine/ui/Controls.h"
#include "platform/engine/Engine.h"

namespace sh {

class CharacterDamage;

class LevelTrigger : public Component {
 public:
  static Ref<LevelTrigger> instance;  // the first live counter
  static int lessSoldier;             // NPCs still to be killed; outlives the scene
  static Ref<GameObject> plyr;
  int Currenttarget = 0;              // copy of the kill count, for display
  Ref<Text> Die;                 // the kill count
  Ref<Text> Total;               // the target
  Ref<GameObject> LevelComplete;      // this counter's own completion panel

  // NPCs to kill by level index.
  static constexpr int kTargets[8] = {5, 7, 9, 11, 13, 15, 17, 20};

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  void SetTarget();
  void ShowCompletePanel();
  void UnlockLevel();

  // The game's step at the beginning of the kit's character-damage death routine (installed
  // from platform/hooks).
  static void CharacterDeath(CharacterDamage& character);

 private:
  int target = 0;
  int levelvalue = 0;
};

}  // namespace sh
