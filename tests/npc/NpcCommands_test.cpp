/*
 * Runs console commands against a live scene with one hostile guard, and checks both the text they
 * print and the state they leave in the NPC and the player's view. Bad input must throw
 * ConsoleError.
 */
#include <sstream>

#include "npc/NpcFixture.h"
#include "platform/engine/Console.h"
#include "platform/kit/MouseLook.h"

using namespace sh;

TEST_F(NpcTest, ConsoleListsHurtsKillsPlacesAndTurnsNpcsAndRefusesBadInput) {
  std::ostringstream out;
  Console c(out);
  AI& guard = hostile({0, 0, 20}, 180, "Guard");
  seconds(1.5f);
  c.execute("npcs");
  std::string line = out.str();
  // rfind with position 0 matches only at the start, so the coordinates that follow pos= stay
  // unchecked.
  EXPECT_EQ(line.rfind("Guard faction=2 hp=100 routine=AttackTarget target=player visible=true pos=", 0), 0u) << line;
  EXPECT_EQ(line.back(), '\n');

  c.execute("npc damage Guard 30 player");
  EXPECT_FLOAT_EQ(guard.CharacterDamageComponent->hitPoints, 70);
  EXPECT_FLOAT_EQ(guard.attackedTime, Time::time());
  c.execute("npc place Guard 10 0 30 90");
  EXPECT_NEAR(guard.transform().position().x, 10, 0.01f);
  EXPECT_NEAR(eulerAngles(guard.transform().rotation()).y, 90, 0.01f);
  // The look arguments are a point in the world: one ahead on +z gives yaw 0, one on +x gives yaw
  // 90.
  c.execute("player look 0 1 10");
  EXPECT_NEAR(move->mouseLook->yaw, 0, 0.01f);
  c.execute("player look 10 1 0");
  EXPECT_NEAR(move->mouseLook->yaw, 90, 0.01f);

  for (const char* bad : {"npcs extra", "npc", "npc damage Guard -1", "npc damage Guard x", "npc damage Guard 5 enemy",
                          "npc damage Ground 5", "npc damage Nobody 5", "npc place Guard nan 0 0", "npc place Guard 1 2",
                          "npc place Guard 900 0 900", "npc turn Guard 1 0 1 -1 2", "npc kill", "player look 1 inf 0"})
    EXPECT_THROW(c.execute(bad), ConsoleError) << bad;

  c.execute("npc kill Guard");
  EXPECT_TRUE(guard.CharacterDamageComponent->dead);
  EXPECT_THROW(c.execute("npc kill Guard"), ConsoleError) << "already dead";
  out.str("");
  c.execute("npcs");
  EXPECT_EQ(out.str(), "") << "the dead are not listed";
}
