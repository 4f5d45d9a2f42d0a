/*
 * Checks that the pause button opens its dialog without stopping time or requesting another
 * interstitial, and that the component's first frame sets up its static fields.
 */
#include "flow/FlowFixture.h"
#include "flow/GameManager.h"
#include "flow/pause.h"

using sh::GameObject;
using sh::Time;

namespace {

class PauseButtonTest : public FlowTest {};

TEST_F(PauseButtonTest, ShowsThePauseDialogWhileTheGameKeepsRunning) {
  playLevel(3);  // no starting panel: time runs
  sh::pause& button = GameObject::Create("PauseButton").AddComponent<sh::pause>();
  // Starts as true so that the check below proves the component cleared it.
  sh::pause::istru = true;
  frames(1);
  EXPECT_FALSE(sh::pause::istru);
  EXPECT_EQ(sh::pause::plyr.get(), GameObject::FindWithTag("Player"));

  int ads = adRequests("interstitial network=4");
  button.PauseButton();
  EXPECT_TRUE(active("PauseDialogue"));
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(adRequests("interstitial network=4"), ads);
  float before = Time::time();
  frames(3);
  EXPECT_GT(Time::time(), before);
}

}  // namespace
