/*
 * Brings a mission panel in or out by setting an integer on its animator, with one bool for each
 * panel to remember which is in. The MissionChecker methods lead into pick, while Start reaches
 * strt by a delayed call by name. The bools change even when a panel has no animator, so they
 * record what was asked for, not what an animator plays.
 */
#include "hud/AnimationManager.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/audio/AudioSource.h"

namespace sh {

std::string AnimationManager::parameterOf(int panel) { return panel == 1 ? "mission" : "mission" + std::to_string(panel); }

void AnimationManager::Start() { Invoke("strt", 0.5f); }

void AnimationManager::strt() {
  Log::Write("okyy");
  // A pick of panel 1 during the delay has already set this flag, and the panel is then not
  // activated again.
  if (!AniMission) {
    activate(1);
    AniMission = true;
  }
}

void AnimationManager::pick(int panel) {
  if (AudioSource* emitter = GetComponent<AudioSource>(); emitter && ClickSound) emitter->PlayOneShot(ClickSound);
  if (flag(panel)) return;
  activate(panel);
  flag(panel) = true;
  for (int other = 1; other <= kPanels; ++other) {
    if (other == panel || !flag(other)) continue;
    deactivate(other);
    flag(other) = false;
  }
}

GameObject* AnimationManager::panelObject(int panel) const {
  const Ref<GameObject>* fields[kPanels] = {&Mission, &Mission2, &Mission3, &Mission4, &Mission5, &Mission6, &Mission7, &Mission8};
  return panel >= 1 && panel <= kPanels ? fields[panel - 1]->get() : nullptr;
}

void AnimationManager::activate(int panel) { setParameter(panel, 1); }
void AnimationManager::deactivate(int panel) { setParameter(panel, 2); }

void AnimationManager::setParameter(int panel, int value) {
  // Panels count from 1 and reported_ from 0. The panel must be 1 to 8 here, since this index is
  // used unchecked.
  size_t i = static_cast<size_t>(panel - 1);
  GameObject* g = panelObject(panel);
  Animator* animator = g ? g->GetComponent<Animator>() : nullptr;
  if (!animator) {
    // Each panel without an animator is logged once; later calls for it return silently.
    if (!reported_[i]) Log::Write("Mission panel " + std::to_string(panel) + " has no animator");
    reported_[i] = true;
    return;
  }
  animator->SetInteger(parameterOf(panel), value);
}

SH_REFLECT(AnimationManager) {
  // Start's Invoke uses this same string, so the two must change together.
  cls.method("strt", &AnimationManager::strt);
  cls.method("MissionChecker", &AnimationManager::MissionChecker);
  cls.method("MissionChecker2", &AnimationManager::MissionChecker2);
  cls.method("MissionChecker3", &AnimationManager::MissionChecker3);
  cls.method("MissionChecker4", &AnimationManager::MissionChecker4);
  cls.method("MissionChecker5", &AnimationManager::MissionChecker5);
  cls.method("MissionChecker6", &AnimationManager::MissionChecker6);
  cls.method("MissionChecker7", &AnimationManager::MissionChecker7);
  cls.method("MissionChecker8", &AnimationManager::MissionChecker8);
}

}  // namespace sh
