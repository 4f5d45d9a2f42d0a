#pragma once
// Eight mission panels, at most one in at a time: a pick brings its panel in (animator parameter
// 1) and takes out every other panel that is in (2); a pick of the panel already in only clicks.
// Half a second after the start panel 1 comes in by itself.
#include <array>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioClip.h"

namespace sh {

class AnimationManager : public Component {
 public:
  static constexpr int kPanels = 8;
  AudioClipRef ClickSound;
  Ref<GameObject> Mission, Mission2, Mission3, Mission4, Mission5, Mission6, Mission7, Mission8;

  void Start() override;

  void MissionChecker() { pick(1); }
  void MissionChecker2() { pick(2); }
  void MissionChecker3() { pick(3); }
  void MissionChecker4() { pick(4); }
  void MissionChecker5() { pick(5); }
  void MissionChecker6() { pick(6); }
  void MissionChecker7() { pick(7); }
  void MissionChecker8() { pick(8); }
  void strt();

  // Panel N (1 to 8) is in.
  bool in(int panel) const { return panel >= 1 && panel <= kPanels && this->*kFlags[static_cast<size_t>(panel - 1)]; }
  GameObject* panelObject(int panel) const;
  // "mission", "mission2" ... "mission8".
  static std::string parameterOf(int panel);

 private:
  void pick(int panel);
  void activate(int panel);    // activateMission ... activateMission8
  void deactivate(int panel);  // de_activateMission ... de_activateMission8
  void setParameter(int panel, int value);
  bool AniMission = false, AniMission2 = false, AniMission3 = false, AniMission4 = false, AniMission5 = false,
       AniMission6 = false, AniMission7 = false, AniMission8 = false;
  bool& flag(int panel) { return this->*kFlags[static_cast<size_t>(panel - 1)]; }
  static constexpr std::array<bool AnimationManager::*, kPanels> kFlags = {
      &AnimationManager::AniMission,  &AnimationManager::AniMission2, &AnimationManager::AniMission3,
      &AnimationManager::AniMission4, &AnimationManager::AniMission5, &AnimationManager::AniMission6,
      &AnimationManager::AniMission7, &AnimationManager::AniMission8};
  std::array<bool, kPanels> reported_{};
};

}  // namespace sh
