/*
 * Picks one of four pictures from the stored level index and puts it on the image component of the
 * same object; Start must read the index before the picture is chosen.
 */
#include "hud/TotalKilledImages.h"

#include "flow/SettingsKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reflection.h"

namespace sh {

void TotalKilledImages::Start() {
  levelvalue = Prefs::GetInt(keys::Level);
  TotalKillAnimalSprite();
}

void TotalKilledImages::TotalKillAnimalSprite() {
  int entry = -1;
  switch (levelvalue) {
    case 0: case 2: entry = 0; break;
    case 1: case 3: entry = 1; break;
    case 4: case 6: entry = 2; break;
    case 5: case 7: entry = 3; break;
    default: return;
  }
  Image* image = GetComponent<Image>();
  // Level 6 gives entry 2, so the list needs three pictures; with fewer, the image keeps its
  // sprite.
  if (!image || entry >= static_cast<int>(totalKilled.size())) return;
  image->sprite = totalKilled[static_cast<size_t>(entry)];
}

SH_REFLECT(TotalKilledImages) { cls.method("TotalKillAnimalSprite", &TotalKilledImages::TotalKillAnimalSprite); }

}  // namespace sh
