#pragma once
// The radar: for every object tagged "Flesh" when the scene starts, a radar marker at the object
// and a border marker, both children of it. While the "minimap" setting is 1 (and from 2 seconds
// after creation), every frame shows the radar marker on the "Radar" layer when the object lies
// within `switchDistance` of the radar's centre (this object), and otherwise the border marker,
// placed at `switchDistance` from the centre towards the object. The radar view, a camera that
// draws only the "Radar" layer, is the scene's.
#include <vector>

#include "platform/engine/Engine.h"

namespace sh {

class Radar : public Component {
 public:
  std::vector<Ref<GameObject>> trackedobjects;
  Prefab radarprefab;
  float switchDistance = 0.0f;
  Ref<Transform> helptransform;  // turned towards far objects; sits at the centre
  std::vector<Ref<GameObject>> radarprefabname;
  bool startradar = false;

  void Awake() override;
  void Update() override;

  void callFunction();
  void DestroypreviousRadarPrefabs();

  int trackedCount() const { return static_cast<int>(trackedobjects.size()); }
  const std::vector<Ref<GameObject>>& radarMarkers() const { return radarobjects; }
  const std::vector<Ref<GameObject>>& borderMarkers() const { return borderobjects; }

 private:
  void createRadarObjects();
  Routine waitforradar();
  std::vector<Ref<GameObject>> radarobjects;
  std::vector<Ref<GameObject>> borderobjects;
  bool reportedNoHelper_ = false;
};

}  // namespace sh
