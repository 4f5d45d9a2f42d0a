/*
 * Gives each object found with the "Flesh" tag two markers made from one prefab, then moves one of
 * the two onto the drawn layer as the distance changes. Awake starts a two-second timer and
 * schedules the search; Update returns early until the timer has set `startradar` and while the
 * setting is off. The marker lists are filled in step, so one index names the same object's pair
 * in both.
 */
#include "hud/Radar.h"

#include "flow/SettingsKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reflection.h"

namespace sh {

void Radar::Awake() {
  startradar = false;
  StartCoroutine(waitforradar());
  Invoke("callFunction", 0.0f);
}

Routine Radar::waitforradar() {
  co_await wait(2.0f);
  startradar = true;
}

void Radar::callFunction() {
  trackedobjects.clear();
  for (GameObject* g : GameObject::FindGameObjectsWithTag("Flesh")) trackedobjects.emplace_back(g);
  createRadarObjects();
}

void Radar::createRadarObjects() {
  radarobjects.clear();
  borderobjects.clear();
  for (const Ref<GameObject>& tracked : trackedobjects) {
    // A tracked object that is already gone still gets an entry, placed at the origin without a
    // parent, so the indexes of the lists stay aligned.
    Vec3 at = tracked ? tracked->transform().position() : Vec3(0);
    Transform* parent = tracked ? &tracked->transform() : nullptr;
    GameObject* marker = Instantiate(radarprefab, at, kIdentity);
    if (marker) {
      marker->setName("radarprefab");
      marker->transform().SetParent(parent, true);
    }
    radarobjects.emplace_back(marker);
    GameObject* border = Instantiate(radarprefab, at, kIdentity);
    if (border) border->transform().SetParent(parent, true);
    borderobjects.emplace_back(border);
  }
}

void Radar::DestroypreviousRadarPrefabs() {
  radarprefabname.clear();
  for (GameObject* g : GameObject::FindGameObjectsWithTag("radarprefab")) radarprefabname.emplace_back(g);
  for (const Ref<GameObject>& g : radarprefabname)
    if (g) Destroy(g.get());
}

void Radar::Update() {
  if (Prefs::GetInt(keys::minimap) != 1 || !startradar) return;
  const Vec3 centre = transform().position();
  for (size_t i = 0; i < radarobjects.size(); ++i) {
    GameObject* marker = radarobjects[i].get();
    GameObject* border = i < borderobjects.size() ? borderobjects[i].get() : nullptr;
    // Skips a pair when either marker is gone, for instance destroyed along with its parent
    // object.
    if (!marker || !border) continue;
    Vec3 at = marker->transform().position();
    if (distance(at, centre) > switchDistance) {
      Vec3 towards;
      if (helptransform) {
        helptransform->LookAt(at, vec::up);
        towards = helptransform->forward();
      } else {
        // Without its direction finder the radar still points the border marker the same way.
        if (!reportedNoHelper_) Log::Write("Radar: no helptransform; pointing border markers directly");
        reportedNoHelper_ = true;
        towards = normalizedOrZero(at - centre);
      }
      // Set anew each frame, since the border marker is a child and moves with its object. With
      // `switchDistance` 50 and the object 80 units away, it sits 50 units out on the same line;
      // at exactly 50 the near branch applies.
      border->transform().setPosition(centre + towards * switchDistance);
      border->setLayer(LayerMask::NameToLayer("Radar"));
      marker->setLayer(LayerMask::NameToLayer("Invisible"));
    } else {
      border->setLayer(LayerMask::NameToLayer("Invisible"));
      marker->setLayer(LayerMask::NameToLayer("Radar"));
    }
  }
}

SH_REFLECT(Radar) {
  cls.field("switchDistance", &Radar::switchDistance);
  cls.field("startradar", &Radar::startradar);
  cls.method("callFunction", &Radar::callFunction);
  cls.method("trackedCount", &Radar::trackedCount);
  cls.method("DestroypreviousRadarPrefabs", &Radar::DestroypreviousRadarPrefabs);
}

}  // namespace sh
