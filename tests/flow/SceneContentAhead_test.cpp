#include "scenes/GameScenes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/audio/AudioClip.h"
#include "platform/kit/Prefabs.h"
#include "platform/kit/WeaponModel.h"

using namespace sh;

// Sounds made ahead on their own thread are the very clips the scenes get, each made once even
// while the main thread asks for the same kinds meanwhile.
TEST(SceneContentAhead, EverySoundIsMadeOnceAndSharedWithTheScenes) {
  std::vector<AudioClipRef> meanwhile;
  std::vector<AudioClipRef> reloads;
  {
    SceneContentAhead ahead(0);
    for (const std::string& kind : ProceduralSound::kinds()) meanwhile.push_back(ProceduralSound::Make(kind));
    for (const WeaponSetup& w : PlayerSetup{}.weapons) reloads.push_back(ReloadSoundFor(w.name, w.reloadTime));
  }
  size_t i = 0;
  for (const std::string& kind : ProceduralSound::kinds()) {
    ASSERT_TRUE(meanwhile[i]) << kind;
    EXPECT_EQ(ProceduralSound::Make(kind), meanwhile[i++]) << kind;
  }
  i = 0;
  for (const WeaponSetup& w : PlayerSetup{}.weapons) EXPECT_EQ(ReloadSoundFor(w.name, w.reloadTime), reloads[i++]) << w.name;
}
