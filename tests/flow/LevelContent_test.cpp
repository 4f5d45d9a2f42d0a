#include "scenes/LevelContent.h"

#include "flow/FlowFixture.h"
#include "flow/GameManager.h"
#include "flow/Timer.h"
#include "platform/animals/Animal.h"
#include "platform/kit/PlayerCharacter.h"

using namespace sh;

TEST(LevelContentTable, EveryLevelHasPreyHippoWaterAndSpawnPointsThatFit) {
  const auto& table = LevelContentTable();
  for (int level = 0; level < kLevelCount; ++level) {
    SCOPED_TRACE(level);
    const LevelContent& c = table[static_cast<size_t>(level)];
    int prey = 0;
    for (const AnimalGroup& g : c.animals) {
      EXPECT_FALSE(IsPenaltyKind(g.kind)) << "hippos belong to the water animals";
      prey += g.count;
    }
    EXPECT_GE(prey, 2);
    EXPECT_TRUE(c.waterAnimals.empty() || c.water.has_value());
    // Replacements go to points 2, 3, ...: one of its own for every animal of the target.
    EXPECT_GE(c.lionSpawns.count, LevelTriggers::kTargets[level] + 2);
    EXPECT_FALSE(c.ground.empty());
  }
  // Harder with the index: the target never falls over the first eight levels.
  for (int level = 1; level < 8; ++level) EXPECT_GT(LevelTriggers::kTargets[level], LevelTriggers::kTargets[level - 1]);
}

class LevelRunTest : public FlowTest {};

// A hunter who shoots the nearest huntable animal every few seconds wins every level in time.
TEST_F(LevelRunTest, EveryLevelIsWinnableInsideItsCountdown) {
  for (int level = 0; level < kLevelCount; ++level) {
    SCOPED_TRACE(level);
    Prefs::SetInt("UnlockLevel", level);
    playLevel(level);
    if (level == 0) GameManager::Instance->StartGame();
    float countdown = GameManager::Instance->timervalue;
    float sinceShot = 0.0f;
    while (Time::timeScale() > 0.0f) {
      frames(1, 0.1f);
      sinceShot += 0.1f;
      if (sinceShot < 6.0f) continue;
      sinceShot = 0.0f;
      Vec3 at = PlayerCharacter::instance->transform().position();
      Animal* nearest = nullptr;
      for (Animal* a : FindObjectsOfType<Animal>())
        if (!a->dead && !IsPenaltyKind(a->aiTag) &&
            (!nearest || distance(a->transform().position(), at) < distance(nearest->transform().position(), at)))
          nearest = a;
      ASSERT_NE(nearest, nullptr) << "ran out of animals";
      nearest->sound = true;  // death still to be handled (the package sets it at the animal's start)
      nearest->ApplyDamage(1e6f);
    }
    EXPECT_TRUE(GameManager::Instance->LevelCompleteDialogue->activeSelf());
    EXPECT_FALSE(GameManager::Instance->gameOverDialogue->activeSelf());
    EXPECT_GT(FindObjectOfType<Timer>()->myTime, countdown * 0.2f);
    EXPECT_EQ(Prefs::GetInt("UnlockLevel"), level + 1);
    Time::setTimeScale(1.0f);
  }
}
