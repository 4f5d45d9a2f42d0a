#include "app/Autoplay.h"

#include <sstream>

#include "kit/KitFixture.h"
#include "platform/animals/Animal.h"
#include "platform/animals/AnimalPrefabs.h"
#include "platform/engine/Input.h"
#include "platform/engine/Layers.h"
#include "platform/engine/physics/Collider.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/Prefabs.h"

using namespace sh;

// The bot on a plain with the real player rig: it must find, reach and kill its prey with the
// player's own inputs, and leave the hippo alone.
class AutoplayHunt : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    GameObject& ground = GameObject::Create("Ground");
    ground.setLayer(layer::Ground);
    ground.transform().setPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {400, 1, 400};
    BuildPlayer({});
  }
  // Runs the bot until the animal dies or the time is up; returns the seconds it took.
  float huntUntilDead(Animal& prey, float limit) {
    Autoplay bot(1, out_);
    float t = 0;
    for (; t < limit && !prey.dead; t += 1.0f / 60) {
      bot.hunt();
      Engine::get().frame(1.0f / 60);
    }
    return t;
  }
  std::ostringstream out_;
};

TEST_F(AutoplayHunt, TurnsWalksUpAndShootsThePreyBehindIt) {
  Animal& deer = *BuildAnimal(AnimalKind::Deer, {-30, 0, -60}).GetComponent<Animal>();
  Animal& hippo = *BuildAnimal(AnimalKind::Hippo, {8, 0, 10}).GetComponent<Animal>();
  frames(1);
  float took = huntUntilDead(deer, 60.0f);
  EXPECT_TRUE(deer.dead) << "still alive after " << took << " s";
  EXPECT_FALSE(hippo.dead) << "the hippo is not prey";
  EXPECT_FALSE(PlayerCharacter::instance->dead);
}

TEST_F(AutoplayHunt, KeepsAwayFromAHippoInItsWay) {
  // Beyond the rifle's reach, so that the bot has to walk past the hippo by the path.
  Animal& zebra = *BuildAnimal(AnimalKind::Zebra, {0, 0, 330}).GetComponent<Animal>();
  Animal& hippo = *BuildAnimal(AnimalKind::Hippo, {2, 0, 25}).GetComponent<Animal>();
  frames(1);
  Autoplay bot(1, out_);
  float closest = 1e9f;
  for (int i = 0; i < 60 * 30 && !zebra.dead; ++i) {
    bot.hunt();
    Engine::get().frame(1.0f / 60);
    closest = std::min(closest, distance(PlayerCharacter::instance->transform().position(), hippo.transform().position()));
  }
  EXPECT_FALSE(hippo.dead);
  EXPECT_GT(closest, 8.0f);
  EXPECT_GT(PlayerCharacter::instance->transform().position().z, 30.0f) << "the bot got past the hippo";
}
