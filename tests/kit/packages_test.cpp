/*
 * Runs the engine on small scenes to check how the kit's parts act together: which screen markers
 * stay visible, how touch input reaches a player, and how the console turns down bad commands. The
 * tests change state directly, through a hook, a setter or a command, and then read public fields
 * back. Order matters throughout, because later checks in a test build on the state left by
 * earlier ones.
 */
#include <sstream>

#include "kit/KitFixture.h"
#include "platform/animals/AnimalPrefabs.h"
#include "platform/engine/Console.h"
#include "platform/kit/InputMapping.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/Prefabs.h"
#include "platform/markers/ScreenMarkerManager.h"
#include "platform/touch/TouchControls.h"

using namespace sh;

TEST_F(KitTest, MarkerManagerCreationStepSeesTheSceneMarkers) {
  int created = 0;
  // Set before construction begins and counted after it ends. MarkHudsToNull(2) can hide markers
  // 0, 1, 3 and 4 only if this step runs after the five AddMarker calls.
  ScreenMarkerManager::hooks.created = [&](ScreenMarkerManager& m) {
    ++created;
    m.MarkHudsToNull(2);
  };
  Engine::get().beginConstruction();
  GameObject& g = GameObject::Create("HUD");
  ScreenMarkerManager& m = g.AddComponent<ScreenMarkerManager>();
  for (int i = 0; i < 5; ++i) m.AddMarker(&GameObject::Create("Target"), "icon", "L" + std::to_string(i));
  Engine::get().endConstruction();
  EXPECT_EQ(created, 1);
  EXPECT_EQ(ScreenMarkerManager::instance.get(), &m);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(m.markers[i].hidden, i != 2) << i;
  EXPECT_EQ(m.visibleCount(), 1);
  m.MarkHudsToNull(99);
  EXPECT_EQ(m.visibleCount(), 0) << "an index outside the list hides every marker";
  // Five markers have indices 0 to 4, so 5 is refused. Showing marker 0 again leaves its inactive
  // target as the one reason it is not visible below.
  EXPECT_FALSE(m.SetHidden(5, false));
  EXPECT_TRUE(m.SetHidden(0, false));
  m.markers[0].target->SetActive(false);
  EXPECT_FALSE(m.markers[0].visible()) << "an inactive target draws no marker";
}

TEST_F(KitTest, TouchAxesAndButtonsAddToDeviceInputWhileThePanelShows) {
  GameObject& player = BuildPlayer({});
  InputMapping* in = player.GetComponent<InputMapping>();
  GameObject& touchObj = GameObject::Create("Touch");
  GameObject& panel = GameObject::Create("Panel", &touchObj.transform());
  TouchControls& touch = touchObj.AddComponent<TouchControls>();
  touch.panel = &panel;
  // The value 5 reaches moveY as 1, while the wheel's 3 comes back from GetAxis unclamped.
  touch.SetVirtualAxis("Vertical", 5.0f);
  touch.SetVirtualAxis("Mouse Scroll Wheel", 3.0f);
  touch.SetVirtualButton("jump", true);
  frames(1);
  EXPECT_EQ(in->moveY, 1.0f) << "stick values are clamped";
  EXPECT_EQ(TouchControls::GetAxis("Mouse Scroll Wheel"), 3.0f);
  EXPECT_TRUE(in->jumpPress);
  frames(1);
  EXPECT_FALSE(in->jumpPress) << "pressed only in the first frame";
  EXPECT_TRUE(in->jumpHold);
  panel.SetActive(false);
  frames(1);
  EXPECT_EQ(in->moveY, 0.0f) << "a hidden panel gives no input";
  EXPECT_FALSE(in->jumpHold);
}

// The console commands' bad input: a clear error, never a crash.
TEST_F(KitTest, KitConsoleCommandsRejectBadInput) {
  std::ostringstream out;
  Console c(out);
  EXPECT_THROW(c.execute("player"), ConsoleError) << "no player yet";
  EXPECT_THROW(c.execute("animal kill"), ConsoleError) << "no animal left";
  BuildPlayer({});
  BuildAnimal(AnimalKind::Deer, Vec3(30, 0, 0));
  frames(1);
  // A rejected command must leave the player and the deer alive, since the commands after this
  // loop act on both.
  for (const char* bad : {"player damage -5", "player damage x", "player damage", "player pos 1 2", "player jump",
                          "animal kill Dragon", "animal kill Lion", "animal eat", "ads ready 8 true",
                          "ads ready -1 true", "ads ready 2 maybe", "ads close", "ads open",
                          "expect ads \"init\""})
    EXPECT_THROW(c.execute(bad), ConsoleError) << bad;
  c.execute("player damage 1e30");
  EXPECT_TRUE(PlayerCharacter::instance->dead);
  c.execute("animal kill Deer");
  EXPECT_THROW(c.execute("animal kill"), ConsoleError) << "the only animal is dead";
}
