/*
 * Drives UI controls through single console commands and checks both the control's state and what
 * its listeners received. SetUp builds a canvas holding a button with a caption below it and a
 * slider, and the listeners record into clicks and last.
 */
#include <sstream>

#include "engine/EngineFixture.h"
#include "platform/engine/Console.h"
#include "platform/engine/ui/Controls.h"

using namespace sh;

namespace {

class ConsoleUiTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto& canvas = GameObject::Create("Canvas");
    auto& btn = GameObject::Create("OkButton", &canvas.transform());
    button = &btn.AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
    auto& caption = GameObject::Create("Caption", &btn.transform());
    caption.AddComponent<Text>().text = "Ok now";
    auto& sl = GameObject::Create("Volume", &canvas.transform());
    slider = &sl.AddComponent<Slider>();
    slider->onValueChanged.AddListener([this](float v) { last = v; });
  }
  std::string run(const std::string& line) {
    std::ostringstream out;
    Console c(out);
    // A failing command throws out of here, ConsoleError for one that cannot be carried out and
    // ExpectFailed for a check that does not hold.
    c.execute(line);
    return out.str();
  }
  Button* button = nullptr;
  Slider* slider = nullptr;
  int clicks = 0;
  // Starts outside the slider's range, so a listener that did not fire cannot pass for a value of
  // 1.
  float last = -1;
};

TEST_F(ConsoleUiTest, ClicksReadsLabelsAndSetsSlidersClamped) {
  run("click OkButton");
  EXPECT_EQ(clicks, 1);
  // The button has no Text of its own; its label comes from the Caption child.
  EXPECT_EQ(run("text OkButton"), "Ok now\n");
  EXPECT_NO_THROW(run("expect text Canvas/OkButton/Caption \"Ok now\""));
  EXPECT_THROW(run("expect text Caption \"Ok\""), ExpectFailed);
  run("slider Volume 3");
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  EXPECT_FLOAT_EQ(last, 1.0f);
}

TEST_F(ConsoleUiTest, InactiveOrNonInteractableButtonIsAnError) {
  button->interactable = false;
  EXPECT_EQ(run("interactable OkButton"), "false\n");
  EXPECT_THROW(run("click OkButton"), ConsoleError);
  // Restored so that the inactive object alone makes the next click fail.
  button->interactable = true;
  button->gameObject().SetActive(false);
  EXPECT_THROW(run("click OkButton"), ConsoleError);
  EXPECT_THROW(run("click Nowhere"), ConsoleError);
  EXPECT_THROW(run("text Volume"), ConsoleError);
  EXPECT_EQ(clicks, 0);
}

}  // namespace
