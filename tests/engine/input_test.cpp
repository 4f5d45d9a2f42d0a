#include "engine/EngineFixture.h"

using namespace sh;

namespace {
class InputTest : public EngineTest {};

// A control resolved once and its name are the same button or axis: fed one way, read the other,
// with the press and release edges per frame; a name never fed reads as nothing, and clearing
// releases everything while the controls made earlier stay good.
TEST_F(InputTest, ControlsAndNamesAreTheSameButtonsAndAxes) {
  static const InputControl fire("fire"), look("Mouse Scroll Wheel");
  Input::SetButton("fire", true);
  Input::SetAxis(look, 2.5f);
  frames(1);
  EXPECT_TRUE(Input::GetButton(fire));
  EXPECT_TRUE(Input::GetButtonDown("fire"));
  EXPECT_FALSE(Input::GetButtonUp(fire));
  EXPECT_EQ(Input::GetAxis("Mouse Scroll Wheel"), 2.5f);
  EXPECT_EQ(fire.name(), "fire");
  frames(1);
  EXPECT_TRUE(Input::GetButton("fire"));
  EXPECT_FALSE(Input::GetButtonDown(fire)) << "held, no longer pressed";
  Input::SetButton(fire, false);
  frames(1);
  EXPECT_TRUE(Input::GetButtonUp("fire"));
  EXPECT_FALSE(Input::GetButton(fire));

  EXPECT_FALSE(Input::GetButton("never fed"));
  EXPECT_FALSE(Input::GetButtonUp("never fed"));
  EXPECT_EQ(Input::GetAxis("never fed"), 0.0f);
  EXPECT_EQ(InputControl("fire").slot(), fire.slot()) << "one slot per name";

  Input::SetButton(fire, true);
  frames(1);
  Input::Clear();
  frames(1);
  EXPECT_FALSE(Input::GetButton(fire));
  EXPECT_EQ(Input::GetAxis(look), 0.0f);
  Input::SetButton(fire, true);
  frames(1);
  EXPECT_TRUE(Input::GetButtonDown("fire")) << "the control still feeds its button after clearing";
}
}  // namespace
