#pragma once
// The dialogue box: types a conversation letter by letter (`waitTime` of game time a letter),
// shows the next sentence on demand, and closes when none is left. On the first run on a
// device it opens with the scene's introduction 2 seconds after the scene starts ("FirstTime"
// is stored as it opens), with the touch controls and the level's screen marker hidden until
// it closes; closing also asks the lion spawner for its next spawn.
#include <deque>
#include <string>

#include "hud/Dialogue.h"
#include "platform/engine/Engine.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/ui/Controls.h"

namespace sh {

class DialgueManager : public Component {
 public:
  Dialogue dialogue;       // the first-run introduction
  Ref<Animator> animator;  // "IsOpen" opens and closes the box
  Ref<Text> nameText;
  Ref<Text> dialogueText;

  void Start() override;

  void StartDialogue(const Dialogue& conversation);
  void DisplayNextSentence();
  // The first-run check, a delayed call 2 seconds after the start.
  void StartDialogueSystem();

  bool open() const { return animator && animator->GetBool("IsOpen"); }
  // A sentence is being typed.
  bool typing() const { return typing_; }
  int sentencesLeft() const { return static_cast<int>(sentences.size()); }

 private:
  Routine TypeSentence(std::string sentence);
  void EndDialogue();
  void setLevelMarkerHidden(bool hidden);
  void logOnce(const std::string& line);

  std::deque<std::string> sentences;
  int levelvalue = 0;
  float waitTime = 0.07f;
  bool typing_ = false;
  std::vector<std::string> logged_;
};

// Hands its conversation to the scene's dialogue box.
class DialogueTrigger : public Component {
 public:
  Dialogue dialogue;
  void TriggerDialoue();
};

}  // namespace sh
