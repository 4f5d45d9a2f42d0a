#pragma once
// The gameplay scene's manager: prepares the scene for the stored level (content, spawn point,
// countdown value, unlocked weapons, level-0 starting panel) and owns the level's dialogs, whose
// buttons all call ClickEvents with their number. Its start runs before the countdown's.
#include <functional>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioClip.h"

namespace sh {

class PlayerCharacter;

class GameManager : public Component {
 public:
  static Ref<GameManager> Instance;  // the first live manager

  std::vector<Ref<Transform>> PlayerSpawnPos;  // only the first entry is used
  Ref<GameObject> Player;
  Ref<GameObject> TouchControlsPanel;  // the on-screen touch controls (hidden by the dialogue)
  Ref<GameObject> PauseDialogue;
  Ref<GameObject> LevelCompleteDialogue;
  Ref<GameObject> gameOverDialogue;
  Ref<GameObject> LastLevelComplete;
  Ref<GameObject> Startingpanel;
  std::vector<Ref<GameObject>> levels;       // one content root per level index
  std::vector<Ref<GameObject>> WaterAnimal;  // one per level index
  std::vector<Ref<GameObject>> weapons;      // the player's weapons in unlock order
  std::vector<Ref<GameObject>> pickUp;       // one per level index
  float timervalue = 180.0f;                 // countdown start value, read by the timer
  static Ref<GameObject> plyr;
  AudioClipRef clip;  // played on the manager's own emitter when the starting panel closes
  // Fills a level's roots (levels, WaterAnimal, pickUp) with its content before they are first
  // switched on: the scene builds only the level it is loaded for, any other one when asked.
  std::function<void(int)> prepareLevel;

  // Countdown start value of each level index, in seconds; level kLevelCount - 1 is the last.
  static constexpr int kLevelCount = 10;
  static constexpr float kTimerValues[kLevelCount] = {180, 120, 180, 220, 240, 200, 250, 180, 160, 150};

  void Awake() override;
  void Start() override;

  void falseDialague();
  void Startpanel();
  void SpawnPlayer();
  void SetTimerValue();
  void UnLockWeapon();
  void StartGame();
  void ClickEvents(int name);

  // The steps the game adds to the kit's player character (installed from platform/hooks).
  static void PlayerPauseInput(PlayerCharacter& player);
  static void PlayerResume(PlayerCharacter& player);
  static void PlayerDeath(PlayerCharacter& player);

 private:
  int vindex = 0;
  int levelValue = 0;
  int unlockLevelWeapon = 0;
};

}  // namespace sh
