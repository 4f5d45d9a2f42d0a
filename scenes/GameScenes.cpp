#include "scenes/GameScenes.h"

#include "platform/engine/Scene.h"
#include "scenes/GamePlayScene.h"

namespace sh {

// The build order: the title and loading scenes load "the next scene" by index.
void RegisterGameScenes() {
  SceneManager::ClearRegistry();
  SceneManager::Register("GamePlay", BuildGamePlayScene);
}

}  // namespace sh
