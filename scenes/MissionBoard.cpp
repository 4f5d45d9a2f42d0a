/*
 * Builds a board of numbered tabs and, for each, a panel that waits off screen with the text of
 * one level's hunt. A tab calls its own method on AnimationManager; the panel's Animator and its
 * PanelSlide are tied together by the parameter name that parameterOf gives for that number. The
 * text is put together once, while building, from the level table and the game's own timer and
 * target values, so it follows them.
 */
#include "scenes/MissionBoard.h"

#include <string>

#include "flow/GameManager.h"
#include "flow/LevelTriggers.h"
#include "hud/AnimationManager.h"
#include "hud/PanelSlide.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/ui/Canvas.h"
#include "scenes/LevelContent.h"
#include "scenes/MenuWidgets.h"

namespace sh {
namespace {

// The level counts from zero and must be a valid index into both the timer and the target tables.
std::string describe(int level, const LevelContent& content) {
  std::string kinds;
  for (const AnimalGroup& g : content.animals) {
    // Penalty animals are not part of the goal, so the brief does not name them as prey.
    if (IsPenaltyKind(g.kind)) continue;
    if (!kinds.empty()) kinds += ", ";
    kinds += g.kind;
  }
  // Fractions of a second are dropped; 150 seconds would read "2 min 30 s."
  int seconds = static_cast<int>(GameManager::kTimerValues[level]);
  std::string text = "Bring down " + std::to_string(LevelTriggers::kTargets[level]) + " animals (" + kinds + ") in " +
                     std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s.";
  if (content.water) text += " Hippos keep the water: leave them be.";
  if (content.npcCounter) text += " Poachers roam here; stopping enough of them also wins the day.";
  return text;
}

}  // namespace

GameObject& BuildMissionBoard(GameObject& parent, GameObject& returnTo) {
  GameObject& board = menu::panel("missionBoard", parent, false);
  menu::label("MissionsTitle", "Missions", board, {0, 280}, 48);
  AnimationManager& manager = board.AddComponent<AnimationManager>();
  board.AddComponent<AudioSource>().playOnAwake = false;
  manager.ClickSound = ProceduralSound::Make("click");

  const auto& table = LevelContentTable();
  // The manager has a separate field for each panel; this list lets the loop fill them by number.
  // Its order must follow the tabs, and a larger kPanels needs more entries here.
  Ref<GameObject>* fields[AnimationManager::kPanels] = {&manager.Mission,  &manager.Mission2, &manager.Mission3,
                                                        &manager.Mission4, &manager.Mission5, &manager.Mission6,
                                                        &manager.Mission7, &manager.Mission8};
  for (int n = 1; n <= AnimationManager::kPanels; ++n) {
    // 4.5 is the middle of 1 to 8, so the row is centred: tab 1 stands at -350 and tab 8 at 350.
    float x = (static_cast<float>(n) - 4.5f) * 100.0f;
    // The first method has no number in its name; the others run from MissionChecker2 upward.
    Button& tab = menu::button("MissionTab" + std::to_string(n), std::to_string(n), board, {x, 190}, manager,
                               n == 1 ? "MissionChecker" : "MissionChecker" + std::to_string(n), {},
                               menu::ClickSound::Handler);
    // At 84 wide in steps of 100 the tabs keep a gap of 16; the usual button width of 240 would
    // make them overlap.
    tab.GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {x, 190}, {84, 64});

    GameObject& panel = GameObject::Create("Mission" + std::to_string(n), &board.transform());
    // Starts at the hidden position set below. Its left edge is at 1500 - 380 = 1120, well past
    // the reference screen's edge at 640.
    panel.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {1500, -20}, {760, 300});
    panel.AddComponent<Image>().color = Color{0.16f, 0.12f, 0.07f, 0.96f};
    Animator& animator = panel.AddComponent<Animator>();
    animator.AddParameter(AnimationManager::parameterOf(n), AnimatorParameterType::Int);
    PanelSlide& slide = panel.AddComponent<PanelSlide>();
    slide.parameter = AnimationManager::parameterOf(n);
    slide.shownPosition = {0, -20};
    slide.hiddenPosition = {1500, -20};
    menu::label("Heading", "Mission " + std::to_string(n), panel, {0, 100}, 36);
    Text& text = menu::label("Brief", describe(n - 1, table[static_cast<size_t>(n - 1)]), panel, {0, -20}, 26);
    // Room for several lines: the box reaches from -120 to 60, inside the panel and below the
    // heading.
    text.GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, -30}, {680, 180});
    *fields[n - 1] = &panel;
  }
  menu::openButton("MissionsBack", "Back", board, {0, -260}, &returnTo, &board);
  return board;
}

}  // namespace sh
