#include "scenes/GameScenes.h"

#include "platform/engine/Scene.h"

namespace sh {

void RegisterGameScenes() {
  SceneManager::ClearRegistry();
}

}  // namespace sh
