/*
 * Queues a conversation's sentences and types them out one at a time in a coroutine. StartDialogue
 * fills the queue and shows the first sentence, each DisplayNextSentence takes one more, and the
 * call that finds the queue empty closes the box. StartDialogueSystem and DialogueTrigger are two
 * ways in, but both end in EndDialogue, which shows the touch controls and the level marker
 * however the conversation began.
 */
#include "hud/DialgueManager.h"

#include <algorithm>

#include "flow/GameManager.h"
#include "flow/SettingsKeys.h"
#include "npc/instantiateLion.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reflection.h"
#include "platform/markers/ScreenMarkerManager.h"

namespace sh {

void DialgueManager::Start() {
  levelvalue = Prefs::GetInt(keys::Level);
  sentences.clear();
  Invoke("StartDialogueSystem", 2.0f);
}

void DialgueManager::StartDialogueSystem() {
  // Only the key's presence counts, so even a stored 0 skips the introduction.
  if (Prefs::HasKey(keys::FirstTime)) return;
  if (GameManager* manager = GameManager::Instance.get(); manager && manager->TouchControlsPanel)
    manager->TouchControlsPanel->SetActive(false);
  setLevelMarkerHidden(true);
  StartDialogue(dialogue);
  Log::Write("FirstAttempt");
  Prefs::SetInt(keys::FirstTime, 1);
}

void DialgueManager::StartDialogue(const Dialogue& conversation) {
  if (animator) animator->SetBool("IsOpen", true);
  Log::Write("Starting Conversation " + conversation.name);
  if (nameText) nameText->text = conversation.name;
  if (conversation.sentences.empty()) logOnce("Conversation " + conversation.name + " has no sentences");
  // Replaces whatever is left of an earlier conversation. With no sentences, the call below closes
  // the box at once.
  sentences.assign(conversation.sentences.begin(), conversation.sentences.end());
  DisplayNextSentence();
}

void DialgueManager::DisplayNextSentence() {
  if (sentences.empty()) {
    EndDialogue();
    return;
  }
  std::string sentence = std::move(sentences.front());
  sentences.pop_front();
  // A sentence still being typed must stop first, or two coroutines would add letters to the same
  // text.
  StopAllCoroutines();
  // A stopped coroutine never reaches its own last line, so the flag is cleared here.
  typing_ = false;
  if (sentence.empty()) logOnce("An empty sentence in the conversation");
  StartCoroutine(TypeSentence(std::move(sentence)));
}

// The sentence is taken by value so that the coroutine owns it across its waits, after the queue
// has dropped it.
Routine DialgueManager::TypeSentence(std::string sentence) {
  typing_ = true;
  if (dialogueText) dialogueText->text.clear();
  for (char letter : sentence) {
    if (dialogueText) dialogueText->text += letter;
    co_await wait(waitTime);
  }
  typing_ = false;
}

void DialgueManager::EndDialogue() {
  if (instantiateLion* lions = instantiateLion::instance.get()) lions->FleshAwake();
  if (animator) animator->SetBool("IsOpen", false);
  setLevelMarkerHidden(false);
  if (GameManager* manager = GameManager::Instance.get(); manager && manager->TouchControlsPanel)
    manager->TouchControlsPanel->SetActive(true);
}

void DialgueManager::setLevelMarkerHidden(bool hidden) {
  if (ScreenMarkerManager* markers = ScreenMarkerManager::instance.get()) markers->SetHidden(levelvalue, hidden);
}

void DialgueManager::logOnce(const std::string& line) {
  if (std::find(logged_.begin(), logged_.end(), line) != logged_.end()) return;
  logged_.push_back(line);
  Log::Write(line);
}

void DialogueTrigger::TriggerDialoue() {
  if (DialgueManager* box = FindObjectOfType<DialgueManager>()) box->StartDialogue(dialogue);
}

SH_REFLECT(DialgueManager) {
  cls.method("StartDialogueSystem", &DialgueManager::StartDialogueSystem);
  cls.method("DisplayNextSentence", &DialgueManager::DisplayNextSentence);
}

SH_REFLECT(DialogueTrigger) { cls.method("TriggerDialoue", &DialogueTrigger::TriggerDialoue); }

}  // namespace sh
