/*
 * Plays out animal and character behaviour in game time: damage and death, fleeing, charging,
 * guarding water, and the steps a game can hook into a death. Animals come from the same builders
 * the game uses, and most tests run a frame first so that the animal has started before anything
 * is done to it. The hooks are static and shared by every animal or character; the fixture clears
 * them around each test, so a lambda holding a test's locals does not outlive them.
 */
#include "kit/KitFixture.h"
#include "platform/animals/Animal.h"
#include "platform/animals/AnimalPrefabs.h"
#include "platform/engine/Layers.h"
#include "platform/engine/animation/Animation.h"
#include "platform/kit/CharacterDamage.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/Prefabs.h"

using namespace sh;

class AnimalTest : public KitTest {
 protected:
  Animal& animal(AnimalKind kind, const Vec3& at) {
    return *BuildAnimal(kind, at).GetComponent<Animal>();
  }
};

TEST_F(AnimalTest, DeathHandlingRunsOncePerLifeWithTheGameStepFirst) {
  Animal& deer = animal(AnimalKind::Deer, Vec3(100, 0, 0));
  frames(1);
  EXPECT_TRUE(deer.sound) << "set when the animal starts";
  int calls = 0;
  bool soundDuringStep = false;
  std::string stateDuringStep;
  // The step copies the animal's state while it runs, because by the time Kill or ApplyDamage
  // returns the rest of the death handling has already changed it.
  Animal::hooks.death = [&](Animal& a) {
    ++calls;
    soundDuringStep = a.sound;
    stateDuringStep = a.animation;
  };
  // The deer survives 30 points, so nothing is called yet. The next hit kills it, and the later
  // damage and Kill must not start the handling again.
  deer.ApplyDamage(30.0f);
  EXPECT_EQ(calls, 0);
  deer.ApplyDamage(1000.0f);
  deer.ApplyDamage(10.0f);
  deer.Kill();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(soundDuringStep) << "the game's step sees the death still to be handled";
  EXPECT_NE(stateDuringStep, "death") << "the game's step runs before the package's own steps";
  EXPECT_FALSE(deer.sound) << "cleared at the end of the death handling";
  EXPECT_EQ(deer.animation, "death");
  EXPECT_TRUE(deer.GetComponent<Animation>()->IsPlaying("death")) << "a dead animal plays its death";
  EXPECT_EQ(deer.gameObject().layer(), layer::IgnoreRaycast) << "a dead animal no longer takes shots";
}

TEST_F(AnimalTest, DeathLeavesMarkersRidingOnTheBodyOnTheirOwnLayers) {
  // The radar's markers ride on the animals; a death that moved them onto a drawn layer would
  // hang the radar's big red discs round the body in the main view.
  Animal& deer = animal(AnimalKind::Deer, Vec3(100, 0, 0));
  struct Rider {
    int layer;
    bool takesShots;
  };
  // Only riders on layers that take shots move to IgnoreRaycast, so the carcass no longer stops
  // bullets; the Invisible and Radar riders must keep their layer.
  const Rider riders[] = {{layer::Invisible, false}, {layer::Radar, false}, {layer::Default, true}, {layer::Animal, true}};
  std::vector<GameObject*> made;
  for (const Rider& r : riders) {
    GameObject& g = GameObject::Create("Rider");
    g.setLayer(r.layer);
    g.transform().SetParent(&deer.transform(), false);
    made.push_back(&g);
  }
  frames(1);
  deer.Kill();
  for (size_t i = 0; i < made.size(); ++i)
    EXPECT_EQ(made[i]->layer(), riders[i].takesShots ? layer::IgnoreRaycast : riders[i].layer) << "rider " << i;
}

TEST_F(AnimalTest, DeadAnimalIsDestroyedThreeSecondsLater) {
  Animal& zebra = animal(AnimalKind::Zebra, Vec3(100, 0, 0));
  frames(1);
  zebra.Kill();
  // A Ref turns false once its object is destroyed, which a plain reference could not show.
  Ref<GameObject> body = &zebra.gameObject();
  seconds(2.9f);
  EXPECT_TRUE(body);
  seconds(0.2f);
  EXPECT_FALSE(body);
}

TEST_F(AnimalTest, BadDamageChangesNothing) {
  Animal& deer = animal(AnimalKind::Deer, Vec3(100, 0, 0));
  frames(1);
  // NAN would leave hit points that fail every comparison, and INFINITY would kill at once, so
  // both must be refused along with zero and negative amounts.
  for (float bad : {-5.0f, 0.0f, NAN, INFINITY}) deer.ApplyDamage(bad);
  EXPECT_EQ(deer.hitPoints, deer.startHitPoints);
  EXPECT_FALSE(deer.dead);
}

TEST_F(AnimalTest, PreyFleesWhenShotAtOrApproached) {
  Animal& deer = animal(AnimalKind::Deer, Vec3(0, 0, 0));
  Animal& far = animal(AnimalKind::Impala, Vec3(500, 0, 0));
  frames(1);
  // The deer is 5 units from the shot and the impala 505, against a hearing range of 60. The shot
  // comes from -x, so fleeing means moving towards +x.
  Animal::HearShot(Vec3(-5, 0, 0), 60.0f);
  EXPECT_EQ(deer.state, AnimalState::Flee);
  EXPECT_NE(far.state, AnimalState::Flee) << "out of hearing";
  seconds(1.0f);
  EXPECT_GT(deer.transform().position().x, 5.0f) << "runs away from the shot";

  // The player stands 5 units from the impala along x, close enough to scare it without a shot.
  GameObject& player = BuildPlayer({Vec3(495, 1, 0)});
  (void)player;
  frames(2);
  EXPECT_EQ(far.state, AnimalState::Flee) << "a player this close scares it";
}

TEST_F(AnimalTest, LionChargesAndBitesThePlayer) {
  GameObject& player = BuildPlayer({Vec3(0, 1, 0)});
  PlayerCharacter* pc = player.GetComponent<PlayerCharacter>();
  Transform* biter = nullptr;
  int deaths = 0;
  // The attacker is noted at the moment of death, so the check concerns the killing bite and not
  // whatever is stored later.
  PlayerCharacter::hooks.death = [&](PlayerCharacter& p) {
    ++deaths;
    biter = p.lastAttacker.get();
  };
  Animal& lion = animal(AnimalKind::Lion, Vec3(15, 1, 0));
  frames(1);
  seconds(3.0f);
  EXPECT_GT(lion.bites, 0);
  EXPECT_LT(pc->hitPoints, 100.0f);
  seconds(30.0f);
  EXPECT_TRUE(pc->dead);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(biter, &lion.transform());
  // The count is taken after the death, and five more seconds must not raise it.
  int bitesAtDeath = lion.bites;
  seconds(5.0f);
  EXPECT_EQ(lion.bites, bitesAtDeath) << "a dead player is left alone";
}

TEST_F(AnimalTest, HippoDefendsItsWaterAndGoesBack) {
  GameObject& player = BuildPlayer({Vec3(0, 1, 0)});
  Animal& hippo = animal(AnimalKind::Hippo, Vec3(40, 1, 0));
  frames(1);
  seconds(2.0f);
  EXPECT_NE(hippo.state, AnimalState::Charge) << "the player is outside its water";
  // The hippo lives at x = 40. The player was 40 units away and is now 8, inside its water.
  player.transform().setPosition(Vec3(48, 1, 0));
  seconds(0.5f);
  // Half a second may already bring the hippo within reach, so either state counts as defending.
  EXPECT_TRUE(hippo.state == AnimalState::Charge || hippo.state == AnimalState::Attack);
  player.transform().setPosition(Vec3(-100, 1, 0));
  frames(2);
  EXPECT_EQ(hippo.state, AnimalState::ReturnHome);
  seconds(20.0f);
  // Going back means being inside the territory again, not standing exactly at home.
  EXPECT_LT(distance(hippo.transform().position(), hippo.home), hippo.territoryRadius);
}

TEST_F(AnimalTest, PrefabsCarryTheFleshTagAndTheirKind) {
  for (AnimalKind k : AllAnimalKinds()) {
    GameObject& g = BuildAnimal(k, Vec3(0));
    Animal* a = g.GetComponent<Animal>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(g.tag(), "Flesh");
    EXPECT_EQ(a->objectsTag, "Flesh");
    EXPECT_EQ(a->aiTag, KindName(k));
    // The kind must survive the trip to its name and back, since the tag stores only the name.
    EXPECT_EQ(KindFromName(a->aiTag), k);
  }
  EXPECT_FALSE(KindFromName("Dragon").has_value());
}

TEST_F(AnimalTest, CharacterDamageDeathRoutineRunsTheGameStepFirstEachTime) {
  GameObject& npc = GameObject::Create("Soldier");
  CharacterDamage& d = npc.AddComponent<CharacterDamage>();
  int begins = 0;
  bool deadAtStep = false;
  CharacterDamage::hooks.deathBegin = [&](CharacterDamage& c) {
    ++begins;
    deadAtStep = c.dead;
  };
  frames(1);
  d.ApplyDamage(-3.0f);
  EXPECT_EQ(d.hitPoints, 100.0f);
  d.ApplyDamage(60.0f);
  EXPECT_NEAR(d.lastHitTime, Time::time(), 1e-6f);
  // 60 + 60 passes the 100 points, so this hit kills; the third one reaches a dead character and
  // is ignored.
  d.ApplyDamage(60.0f);
  d.ApplyDamage(60.0f);
  EXPECT_EQ(begins, 1) << "damage after death does not run the routine again";
  EXPECT_TRUE(deadAtStep);
  // Unlike Animal::Kill, a direct call to Die does not check for an earlier death, so the hook
  // runs a second time.
  d.Die();
  EXPECT_EQ(begins, 2) << "asked again, the routine runs again";
  Ref<GameObject> body = &npc;
  seconds(3.1f);
  EXPECT_FALSE(body);
}
