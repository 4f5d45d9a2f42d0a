/*
 * Tests two HUD parts: a dialogue box that types sentences letter by letter, and a board of eight
 * mission panels moved by animator parameters. Dialogue tests build the scene, let time pass or
 * start a conversation, and read the text, the open state and the level's marker. The panel tests
 * wait for the first panel to come in by itself, pick others, and compare the animators' integers.
 * Log counts show that a message appears once even when its cause repeats.
 */
#include "engine/EngineFixture.h"
#include "hud/AnimationManager.h"
#include "hud/DialgueManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/markers/ScreenMarkerManager.h"

using namespace sh;

namespace {

class DialogueTest : public EngineTest {
 protected:
  // Preferences such as Level and FirstTime must be set before the first frame after this call, as
  // the manager's opening depends on them.
  void build(std::vector<std::string> sentences = {"Hello hunter", "Second"}) {
    Engine::get().beginConstruction();
    GameObject& box = GameObject::Create("Box");
    Animator& animator = box.AddComponent<Animator>();
    animator.AddParameter("IsOpen", AnimatorParameterType::Bool);
    markers = &GameObject::Create("Markers").AddComponent<ScreenMarkerManager>();
    // Three markers, so the tests can use Level as an index up to 2.
    for (int i = 0; i < 3; ++i) markers->AddMarker(&GameObject::Create("Goal" + std::to_string(i)), "", "");
    manager = &GameObject::Create("DialogueManager").AddComponent<DialgueManager>();
    manager->dialogue = {"Amani", std::move(sentences)};
    manager->animator = &animator;
    manager->nameText = &GameObject::Create("Name").AddComponent<Text>();
    manager->dialogueText = &GameObject::Create("Sentence").AddComponent<Text>();
    Engine::get().endConstruction();
  }
  const std::string& shown() const { return manager->dialogueText->text; }
  DialgueManager* manager = nullptr;
  ScreenMarkerManager* markers = nullptr;
};

TEST_F(DialogueTest, FirstRunOpensAfterTwoSecondsAndStoresTheFlagAtOnce) {
  Prefs::SetInt("Level", 1);
  build();
  seconds(1.9f);
  EXPECT_FALSE(manager->open());
  // The flag is written when the box opens, not when the scene starts.
  EXPECT_FALSE(Prefs::HasKey("FirstTime"));
  seconds(0.2f);
  EXPECT_TRUE(manager->open());
  EXPECT_EQ(Prefs::GetInt("FirstTime"), 1);
  EXPECT_TRUE(markers->markers[1].hidden) << "the level's marker hides while the box is open";
  EXPECT_EQ(manager->nameText->text, "Amani");
  EXPECT_EQ(log().count("FirstAttempt"), 1);
  EXPECT_EQ(log().count("Starting Conversation Amani"), 1);
}

TEST_F(DialogueTest, SeenIntroductionNeverOpensByItself) {
  // The presence of the key decides, so even a stored 0 keeps the introduction closed.
  Prefs::SetInt("FirstTime", 0);  // any value counts
  build();
  seconds(5);
  EXPECT_FALSE(manager->open());
  EXPECT_EQ(log().count("FirstAttempt"), 0);
}

TEST_F(DialogueTest, TypesALetterEverySeventyMillisecondsAndSkipsOnDemand) {
  Prefs::SetInt("FirstTime", 1);
  build();
  frames(1);
  manager->StartDialogue({"Amani", {"0123456789", "Next one"}});
  EXPECT_EQ(shown(), "0");
  // The first letter is there at once; 0.36 s holds five full waits of 0.07 s, which makes six
  // letters.
  seconds(0.36f, 0.001f);
  EXPECT_EQ(shown(), "012345") << "a letter every 0.07 s";
  // At 0.685 s the tenth letter, due at 0.63 s, is shown, but its wait runs until 0.70 s. The next
  // stretch ends at 0.715 s, past it.
  seconds(0.325f, 0.001f);
  EXPECT_EQ(shown(), "0123456789");
  EXPECT_TRUE(manager->typing()) << "the last letter's wait is still running";
  seconds(0.03f, 0.001f);
  EXPECT_FALSE(manager->typing()) << "ten letters take 0.7 s";

  manager->StartDialogue({"Amani", {"Half typed sentence", "Next one"}});
  seconds(0.2f, 0.01f);
  manager->DisplayNextSentence();
  EXPECT_EQ(shown(), "N") << "the rest of the half-typed sentence is dropped";
  seconds(1, 0.01f);
  EXPECT_EQ(shown(), "Next one");
}

TEST_F(DialogueTest, TriggerReplacesTheOpenConversationAndItsEndRestoresTheScene) {
  Prefs::SetInt("Level", 2);
  build({"One", "Two", "Three"});
  seconds(2.1f);
  ASSERT_TRUE(manager->open());
  // The first of the three sentences has already left the queue for the screen.
  EXPECT_EQ(manager->sentencesLeft(), 2);
  DialogueTrigger& trigger = GameObject::Create("Sign").AddComponent<DialogueTrigger>();
  trigger.dialogue = {"Ranger", {"Only this"}};
  trigger.TriggerDialoue();
  EXPECT_EQ(manager->sentencesLeft(), 0);
  EXPECT_EQ(manager->nameText->text, "Ranger");
  // No sentence is left, so this call closes the box and brings back the marker of level 2.
  manager->DisplayNextSentence();
  EXPECT_FALSE(manager->open());
  EXPECT_FALSE(markers->markers[2].hidden);
}

TEST_F(DialogueTest, NoSentencesOpensAndClosesAtOnceAndSaysSoOnce) {
  Prefs::SetInt("FirstTime", 1);
  build();
  frames(1);
  // Started twice to show that the log line is not repeated.
  for (int i = 0; i < 2; ++i) manager->StartDialogue({"Nobody", {}});
  EXPECT_FALSE(manager->open());
  EXPECT_EQ(log().count("Conversation Nobody has no sentences"), 1);
  // An empty sentence still counts as one: the box stays open with no text until the next is asked
  // for.
  manager->StartDialogue({"Amani", {"", "After"}});
  EXPECT_TRUE(manager->open());
  EXPECT_EQ(shown(), "");
  manager->DisplayNextSentence();
  EXPECT_EQ(shown(), "A");
}

class MissionPanelsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine::get().beginConstruction();
    GameObject& g = GameObject::Create("Board");
    g.AddComponent<AudioSource>().playOnAwake = false;
    manager = &g.AddComponent<AnimationManager>();
    // Pointers to the eight separate fields let the loop below fill them by number.
    Ref<GameObject>* fields[8] = {&manager->Mission,  &manager->Mission2, &manager->Mission3, &manager->Mission4,
                                  &manager->Mission5, &manager->Mission6, &manager->Mission7, &manager->Mission8};
    for (int n = 1; n <= 8; ++n) {
      GameObject& panel = GameObject::Create("Mission" + std::to_string(n));
      // Panel 8 is left without an animator for the test of that case.
      if (n != 8) panel.AddComponent<Animator>().AddParameter(AnimationManager::parameterOf(n), AnimatorParameterType::Int);
      *fields[n - 1] = &panel;
      panels.push_back(&panel);
    }
    Engine::get().endConstruction();
  }
  // Reads panels 1 to 7 only, as the eighth has no animator. In the results 0 is a panel never
  // moved, 1 one that is in, and 2 one sent out.
  std::vector<int> parameters() const {
    std::vector<int> out;
    for (int n = 1; n <= 7; ++n) out.push_back(panels[n - 1]->GetComponent<Animator>()->GetInteger(AnimationManager::parameterOf(n)));
    return out;
  }
  AnimationManager* manager = nullptr;
  std::vector<GameObject*> panels;
};

TEST_F(MissionPanelsTest, PickSwapsPanelsAndAPickOfThePanelInOnlyClicks) {
  // Long enough for panel 1 to come in by itself.
  seconds(0.6f);
  EXPECT_EQ(parameters(), (std::vector<int>{1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(log().count("okyy"), 1);
  manager->MissionChecker3();
  // The pick sends panel 1 out with 2 and brings panel 3 in with 1; picking 3 again must leave
  // both as they are.
  EXPECT_EQ(parameters(), (std::vector<int>{2, 0, 1, 0, 0, 0, 0}));
  manager->MissionChecker3();
  EXPECT_EQ(parameters(), (std::vector<int>{2, 0, 1, 0, 0, 0, 0}));
  EXPECT_TRUE(manager->in(3));
  EXPECT_FALSE(manager->in(1));
}

TEST_F(MissionPanelsTest, EarlyPickLeavesTwoPanelsInUntilAThirdIsPicked) {
  // Only two frames, so panel 4 is picked before panel 1 has made its own entry, which then
  // happens without sending 4 out.
  frames(2);
  manager->MissionChecker4();
  seconds(0.6f);
  EXPECT_TRUE(manager->in(1));
  EXPECT_TRUE(manager->in(4));
  manager->MissionChecker6();
  // The third pick sends out both panels that were in, 1 and 4.
  EXPECT_EQ(parameters(), (std::vector<int>{2, 0, 0, 2, 0, 1, 0}));
}

TEST_F(MissionPanelsTest, PanelWithoutAnAnimatorIsSaidOnce) {
  seconds(0.6f);
  manager->MissionChecker8();
  // Picking another panel in between makes the second pick of 8 a real change, not a repeat of the
  // panel already in.
  manager->MissionChecker2();
  manager->MissionChecker8();
  EXPECT_TRUE(manager->in(8));
  EXPECT_EQ(log().count("Mission panel 8 has no animator"), 1);
}

}  // namespace
