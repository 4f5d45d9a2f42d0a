#pragma once
// Bakes the navigation mesh of the gameplay scene once, when the game manager has switched the
// stored level's content on: the engine's bake at scene load, which would run while every level
// root is still off, is skipped. Its start runs right after the manager's and before any
// animal's, so the animals start on the mesh.
#include <vector>

#include "platform/engine/Engine.h"

namespace sh {

class LevelNavigation : public Component {
 public:
  // Voxel size across and up: coarse enough that a level bakes in a blink, fine enough for the
  // savanna's cover (the smallest piece is a metre across).
  float cellSize = 0.75f;
  float cellHeight = 0.1f;
  // Tile edge in cells: a level bakes as tiles built side by side (48 m at the voxel size above).
  int tileSize = 64;

  // Objects switched on once the mesh is baked: the levels' NPCs, which look for the mesh as
  // they start (an object under a level root that stays off stays unseen).
  std::vector<Ref<GameObject>> afterBake;

  void Awake() override;
  void Start() override;
  // Bakes the active content with this scene's voxel settings; other scenes keep theirs.
  bool Bake();
  // Starts the bake of the content as it will be once these objects are switched on, on worker
  // threads, so that the bake at the start finds it done (or under way).
  void BakeAhead(const std::vector<GameObject*>& switchedOn);

 private:
  template <class F>
  auto withSettings(F f);
};

}  // namespace sh
