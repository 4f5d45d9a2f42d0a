#include "platform/engine/app/FrameLog.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/EngineFixture.h"

using namespace sh;

namespace {

class FrameLogTest : public EngineTest {};

// One line a frame: wall milliseconds, game seconds, the scene and its load time, so a reader can
// tell the visits of a scene apart, and whether the game ran in it.
TEST_F(FrameLogTest, WritesOneLineAFrameWithTheSceneVisit) {
  SceneManager::ClearRegistry();
  SceneManager::Register("Field", [] {});
  std::filesystem::path path = std::filesystem::temp_directory_path() / "frame_log_test.txt";
  {
    FrameLog log;
    std::string reason;
    ASSERT_TRUE(log.open(path.string(), reason)) << reason;
    for (int visit = 0; visit < 2; ++visit) {
      SceneManager::LoadScene("Field");
      for (int i = 0; i < 3; ++i) {
        frames(1);
        log.frame(2.5);
      }
    }
    log.frame(4.0, false);  // a loading screen's frame: no game time
  }
  std::ifstream in(path);
  std::string line;
  std::vector<double> loads;
  int lines = 0, loadingLines = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    double ms = 0, dt = 0, load = -1;
    int ran = -1;
    std::string scene;
    ASSERT_TRUE(fields >> ms >> dt >> scene >> load >> ran) << line;
    if (ran == 0) {
      EXPECT_EQ(dt, 0.0);
      EXPECT_DOUBLE_EQ(ms, 4.0);
      ++loadingLines;
      continue;
    }
    EXPECT_EQ(ran, 1);
    EXPECT_DOUBLE_EQ(ms, 2.5);
    EXPECT_NEAR(dt, 1.0 / 60, 1e-4);
    EXPECT_EQ(scene, "Field");
    if (loads.empty() || loads.back() != load) loads.push_back(load);
    ++lines;
  }
  EXPECT_EQ(lines, 6);
  EXPECT_EQ(loadingLines, 1);
  EXPECT_EQ(loads.size(), 2u) << "two visits of the same scene";
  std::filesystem::remove(path);
  SceneManager::ClearRegistry();

  FrameLog nowhere;
  std::string reason;
  EXPECT_FALSE(nowhere.open("/nonexistent-folder/frames.txt", reason));
  EXPECT_NE(reason.find("/nonexistent-folder/frames.txt"), std::string::npos) << reason;
}

}  // namespace
