/*
 * Checks a component that walks a material's texture offset through the cells of a sheet at _fps
 * cells a second. Each test sets the grid before the first frame, then reads the index, the
 * material or the enabled state.
 */
#include "engine/EngineFixture.h"
#include "platform/engine/render/Renderer.h"
#include "player/sprite_sheet.h"

using namespace sh;

class SpriteSheetTest : public EngineTest {};

TEST_F(SpriteSheetTest, CellFiveOfAFourByTwoSheet) {
  GameObject& g = GameObject::Create("Fire");
  MeshRenderer& r = g.AddComponent<MeshRenderer>();
  sprite_sheet& s = g.AddComponent<sprite_sheet>();
  s._uvTieX = 4;
  s._uvTieY = 2;
  s._fps = 10;
  frames(1, 0.01f);
  EXPECT_EQ(s._lastIndex, 0);
  // The v offset is 1 - 0.5 - v * 0.5: 0.5 for v = 0, and -0.5 for the v = 2 of cell five.
  EXPECT_EQ(r.material.GetTextureOffset("_MainTex"), Vec2(0, 0.5f));  // the top-left cell
  EXPECT_EQ(r.material.GetTextureScale("_MainTex"), Vec2(0.25f, 0.5f));
  while (s._lastIndex != 5) frames(1, 0.01f);
  // u = 5 mod 4 = 1, v = 5 / 2 = 2 (divided by the rows).
  EXPECT_EQ(r.material.GetTextureOffset("_MainTex"), Vec2(0.25f, -0.5f));
  // After the last cell it starts again.
  while (s._lastIndex != 0) frames(1, 0.01f);
  // One round is 8 cells at 10 a second, 0.8 s.
  EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.8f, 0.02f);
}

TEST_F(SpriteSheetTest, WithoutARendererOrWithoutCellsItSwitchesItselfOff) {
  sprite_sheet& bare = GameObject::Create("Bare").AddComponent<sprite_sheet>();
  GameObject& g = GameObject::Create("Flat");
  MeshRenderer& r = g.AddComponent<MeshRenderer>();
  sprite_sheet& flat = g.AddComponent<sprite_sheet>();
  flat._uvTieX = 0;
  seconds(1.0f);
  EXPECT_FALSE(bare.enabled());
  // Still -1: no cell was ever chosen.
  EXPECT_EQ(bare._lastIndex, -1);
  EXPECT_FALSE(flat.enabled());
  EXPECT_EQ(r.material.GetTextureOffset("_MainTex"), Vec2(0, 0));
  EXPECT_EQ(log().count("sprite_sheet on Flat: 0 x 1 cells; switched off"), 1);
}
