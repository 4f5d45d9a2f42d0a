/*
 * Checks which level markers stay visible for a stored level number. The level must be stored
 * before the manager is built, because the flags are read right after construction with no frame
 * run in between.
 */
#include "flow/FlowFixture.h"
#include "platform/markers/ScreenMarkerManager.h"

using namespace sh;

namespace {

class LevelMarkersTest : public FlowTest {
 protected:
  // A manager with four markers, made the way a scene builder makes it.
  ScreenMarkerManager& build() {
    Engine::get().beginConstruction();
    auto& g = GameObject::Create("HUD Manager");
    auto& m = g.AddComponent<ScreenMarkerManager>();
    for (int i = 0; i < 4; ++i) m.AddMarker(&GameObject::Create("package" + std::to_string(i)), "package", "");
    m.markers[1].hidden = true;
    Engine::get().endConstruction();
    return m;
  }
};

TEST_F(LevelMarkersTest, OnlyTheCurrentLevelsMarkerKeepsItsFlag) {
  struct Case {
    int level;
    std::vector<bool> hidden;
  };
  // The level is an index into the four markers. Level 2 leaves marker 2 visible; level 1 picks
  // the marker that was already hidden, and it stays hidden; 7 and -1 match none.
  for (const Case& c : {Case{2, {true, true, false, true}}, Case{1, {true, true, true, true}},
                        Case{7, {true, true, true, true}}, Case{-1, {true, true, true, true}}}) {
    Prefs::SetInt("Level", c.level);
    ScreenMarkerManager& m = build();
    std::vector<bool> got;
    for (auto& marker : m.markers) got.push_back(marker.hidden);
    EXPECT_EQ(got, c.hidden) << "level " << c.level;
    EXPECT_EQ(m.levelvalue, c.level);
    EXPECT_EQ(log().count("HUdManagerlevel " + std::to_string(c.level)), 1);
  }
}

}  // namespace
