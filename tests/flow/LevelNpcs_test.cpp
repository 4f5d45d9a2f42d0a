// The levels' NPCs: what the content table gives each level, that they start on the baked mesh,
// and the NPC counter of levels 6 and 7 met through real NPC deaths inside the countdown.
#include <algorithm>
#include <string>

#include "flow/FlowFixture.h"
#include "flow/GameManager.h"
#include "npc/AI.h"
#include "npc/AutoWayPoint.h"
#include "platform/engine/navigation/NavMeshAgent.h"
#include "platform/engine/ui/Controls.h"
#include "platform/kit/CharacterDamage.h"
#include "platform/kit/NpcRegistry.h"
#include "platform/kit/PlayerCharacter.h"
#include "scenes/LevelContent.h"

using namespace sh;

namespace {

// Runs playable levels through the flow fixture and looks at the NPCs actually in the scene,
// whereas the LevelNpcsTable test reads the content table alone and loads no level.
class LevelNpcsTest : public FlowTest {
 protected:
  // Dead or disabled NPCs stay out of the result, so a body still in the scene is neither checked
  // nor shot a second time. The list is a snapshot: callers take a new one after frames have run,
  // since spawners may have added NPCs by then.
  static std::vector<AI*> liveNpcs() {
    std::vector<AI*> out;
    for (AI* ai : FindObjectsOfType<AI>())
      if (ai->isActiveAndEnabled() && !ai->CharacterDamageComponent->dead) out.push_back(ai);
    return out;
  }
};

TEST(LevelNpcsTable, TheLevelsCarryRangersPoachersAHunterABandAndEnoughForTheNpcCounter) {
  const auto& table = LevelContentTable();
  bool ranger = false, hunter = false, band = false;
  for (int level = 0; level < kLevelCount; ++level) {
    SCOPED_TRACE(level);
    const LevelContent& c = table[static_cast<size_t>(level)];
    for (const NpcPost& p : c.npcs.posts) {
      ranger |= p.role == NpcRole::Ranger;
      hunter |= p.huntPlayer;
      // Bandits count as the band only from level 7 on; one posted on an earlier level leaves the
      // flag unset.
      band |= p.role == NpcRole::Bandit && level >= 7;
      // A route is an index into this level's own routes, so with 3 routes the highest valid value
      // is 2. The cast keeps the comparison signed, which lets a negative route pass.
      EXPECT_LT(p.route, static_cast<int>(c.npcs.routes.size()));
      if (c.water) {
        const ContentBox& w = *c.water;
        // Only the distance along z matters here: water 20 deep in z needs posts more than 10 + 25
        // = 35 from its centre.
        EXPECT_GT(std::abs(p.position.z - w.centre.z), w.size.z * 0.5f + 25.0f) << "NPCs keep well off the hippos' water";
      }
    }
    for (const NpcSpawnerPost& s : c.npcs.spawners) EXPECT_LT(s.route, static_cast<int>(c.npcs.routes.size()));
    if (c.npcCounter) {
      // Must stop the test rather than just report, because the level indexes kTargets on the next
      // line.
      ASSERT_LE(level, 7) << "the NPC counter has targets for levels 0 to 7";
      EXPECT_GT(c.npcs.hostileCount(), LevelTrigger::kTargets[level]) << "more hostile NPCs than the counter's target";
      EXPECT_FALSE(c.npcs.spawners.empty());
    }
  }
  EXPECT_TRUE(ranger);
  EXPECT_TRUE(hunter);
  EXPECT_TRUE(band);
}

TEST_F(LevelNpcsTest, EveryLevelsNpcsStartOnTheMeshWithTheirRoutesLinked) {
  for (int level = 0; level < kLevelCount; ++level) {
    SCOPED_TRACE(level);
    // Emptied for each level so that the search for "Navmesh" lines below blames the right one.
    log_->clear();
    playLevel(level);
    frames(2);
    const LevelContent& c = LevelContentTable()[static_cast<size_t>(level)];
    int posts = 0;
    ASSERT_TRUE(NpcRegistry::instance);
    std::vector<AI*> registered = NpcRegistry::instance->liveNpcs();
    for (AI* ai : liveNpcs()) {
      EXPECT_NE(ai->routine, "none") << ai->gameObject().name() << " has no behaviour";
      EXPECT_NE(std::find(registered.begin(), registered.end(), ai), registered.end())
          << ai->gameObject().name() << " is not in the registry the player's move order uses";
      EXPECT_TRUE(ai->agent->isOnNavMesh()) << ai->gameObject().name();
      // Counts only NPCs placed by the table's posts; one that a spawner brought during the two
      // frames would otherwise break the comparison with the table.
      posts += !ai->spawned;
    }
    EXPECT_EQ(posts, static_cast<int>(c.npcs.posts.size()));
    for (const std::string& line : log().lines()) EXPECT_EQ(line.find("Navmesh"), std::string::npos) << line;
    // Each route's points are one group of the network, linked every one to every other.
    for (size_t r = 0; r < c.npcs.routes.size(); ++r)
      for (AutoWayPoint* node : FindObjectsOfType<AutoWayPoint>())
        if (node->waypointGroup == static_cast<int>(r) + 1) {
          // Groups are numbered from 1, so route 0 is group 1. The expected link count is the
          // route's full number of points, not one less: each node of a 4-point route holds 4
          // entries.
          EXPECT_EQ(node->connected.size(), c.npcs.routes[r].points.size()) << node->gameObject().name();
        }
  }
}

// The counter falls with each NPC death the kit's damage reports; the spawners bring more, and
// the target is met inside the countdown. The counter's labels show the count as it goes.
TEST_F(LevelNpcsTest, TheNpcCounterLevelsAreWonThroughRealNpcDeathsInsideTheCountdown) {
  for (int level : {6, 7}) {
    SCOPED_TRACE(level);
    // The kill count is static and outlives a level, so leftovers from earlier tests would bring
    // the target closer.
    CharacterDamage::Soldierdie = 0;
    playLevel(level);
    const float countdown = GameManager::Instance->timervalue;
    PlayerCharacter& pc = *PlayerCharacter::instance;
    Transform* counter = GameManager::Instance->levels[static_cast<size_t>(level)]->transform().Find("NpcCounter");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(LevelTrigger::lessSoldier, LevelTrigger::kTargets[level]);
    float played = 0.0f;
    int killed = 0;
    // Completion sets the time scale to 0, which ends the loop early; otherwise it gives up once
    // the countdown's length has been played.
    while (Time::timeScale() > 0.0f && played < countdown) {
      for (AI* ai : liveNpcs())
        if (ai->factionNum != 1) {
          ai->CharacterDamageComponent->ApplyDamage(1000.0f, &pc.transform(), false);
          ++killed;
        }
      pc.hitPoints = pc.maximumHitPoints;  // the player's survival is the bot's test, not this one's
      // Six steps of 0.1 s make the 0.6 s added below, and give the labels and spawners time to
      // react before the next round.
      frames(6, 0.1f);
      played += 0.6f;
      // For level 7 the target is 20, so the labels are compared while the tally stands at 10.
      if (killed == LevelTrigger::kTargets[level] / 2) {
        EXPECT_EQ(counter->Find("Die")->GetComponent<Text>()->text, " " + std::to_string(CharacterDamage::Soldierdie));
        EXPECT_EQ(counter->Find("Total")->GetComponent<Text>()->text, " /  " + std::to_string(LevelTrigger::kTargets[level]));
      }
    }
    EXPECT_LT(played, countdown) << "the counter's target was met inside the countdown";
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(counter->Find("LevelComplete")->gameObject().activeInHierarchy());
    EXPECT_EQ(CharacterDamage::Soldierdie, 0) << "the completion resets the kill count";
    EXPECT_GE(log().count("Completepanelll"), 1);
    // Completion left time stopped, and the loop above runs only while the time scale is above 0.
    Time::setTimeScale(1.0f);
  }
}

}  // namespace
