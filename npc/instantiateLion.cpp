/*
 * Start schedules a wave through FleshAwake, which has Lion called by name after a delay, while
 * InstntiateNext adds a single lion on demand.
 */
#include "npc/instantiateLion.h"

#include <algorithm>

#include "platform/engine/Reflection.h"

namespace sh {

Ref<instantiateLion> instantiateLion::instance;

void instantiateLion::Awake() { instance = this; }

void instantiateLion::Start() { FleshAwake(); }

void instantiateLion::FleshAwake() { Invoke("Lion", waitTime); }

void instantiateLion::Lion() {
  // Capping by the list's size keeps the loop inside it: six points give 4, two give 2.
  position = std::min(static_cast<int>(LionPosition.size()), 4);
  for (int k = 0; k < position; ++k) {
    const Transform& point = *LionPosition[static_cast<size_t>(k)];
    Instantiate(LionPrefab, point.position(), point.rotation());
  }
}

void instantiateLion::InstntiateNext() {
  // Advanced before use, from 1: with five points the first replacements go to points 2, 3, 4 and
  // 0.
  ++value;
  if (LionPosition.empty()) return;
  // Past the last point the replacements start again from point 0, so a level whose kills
  // outnumber its points keeps getting lions.
  const Transform& point = *LionPosition[static_cast<size_t>(value) % LionPosition.size()];
  Instantiate(LionPrefab, point.position(), point.rotation());
}

SH_REFLECT(instantiateLion) {
  cls.field("waitTime", &instantiateLion::waitTime);
  cls.field("position", &instantiateLion::position);
  cls.field("value", &instantiateLion::value);
  cls.method("FleshAwake", &instantiateLion::FleshAwake);
  cls.method("InstntiateNext", &instantiateLion::InstntiateNext);
  cls.method("Lion", &instantiateLion::Lion);
}

}  // namespace sh
