#include "npc/NpcFixture.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/render/MeshShapes.h"
#include "platform/engine/render/Renderer.h"
#include "platform/kit/CharacterDamage.h"
#include "platform/kit/NpcAttack.h"
#include "platform/kit/NpcFigure.h"
#include "platform/kit/PersonBody.h"

using namespace sh;

class NpcFigureTest : public NpcTest {
 protected:
  static NpcFigure& figure(AI& ai) { return *ai.objectWithAnims->GetComponent<NpcFigure>(); }
  static const LazyMesh& drawn(AI& ai, const char* part) {
    return ai.objectWithAnims->Find(part)->GetComponent<MeshRenderer>()->customMesh;
  }
  // Where a hand's palm is, from its elbow joint.
  static Vec3 palm(Transform& elbow) { return elbow.position() + elbow.rotation() * Vec3(0, -person::kForearm, 0); }
};

// Every part of each faction's look is a whole mesh, built on first draw (never headless) and
// shared by every NPC of the faction; the factions are dressed apart, an unknown one in grey.
TEST_F(NpcFigureTest, EachFactionWearsItsOwnSharedLook) {
  const char* parts[] = {"Hips/Torso", "Hips/Head", "Hips/ArmLeft", "Hips/ArmLeft/ElbowLeft", "Hips/LegRight",
                         "Hips/LegRight/KneeRight", "Hips/Rifle"};
  AI& a = hostile({-4, 0, 6});
  AI& b = hostile({4, 0, 6});
  AI& ranger = npc({.name = "Ranger", .faction = 1, .standWatch = true}, {0, 0, 10});
  frames(5);
  for (const char* part : parts) {
    SCOPED_TRACE(part);
    EXPECT_FALSE(drawn(a, part).built()) << "nothing is built headless";
    MeshPtr mesh = drawn(a, part).get();
    ASSERT_TRUE(mesh && !mesh->empty());
    EXPECT_EQ(mesh->colors.size(), mesh->positions.size());
    for (std::uint32_t i : mesh->indices) ASSERT_LT(i, mesh->positions.size());
    EXPECT_EQ(mesh, drawn(b, part).get()) << "one mesh for the faction";
    EXPECT_NE(mesh, drawn(ranger, part).get()) << "another for another faction";
  }
  // Far off, the coarsest meshes of the look, shared too.
  AI& far = hostile({0, 0, 90});
  AI& alsoFar = hostile({4, 0, 90});
  frames(2);
  EXPECT_EQ(drawn(far, "Hips/Torso").get(), PersonMesh(2, PersonPart::Torso, shapes::kDetailLevels - 1));
  EXPECT_EQ(drawn(far, "Hips/Head").get(), drawn(alsoFar, "Hips/Head").get());
  EXPECT_LT(drawn(far, "Hips/Head").get()->positions.size() * 2, drawn(a, "Hips/Head").get()->positions.size());
  EXPECT_EQ(PersonLookFor(1).headgear, Headgear::BushHat);
  EXPECT_EQ(PersonLookFor(2).headgear, Headgear::Cap);
  EXPECT_EQ(PersonLookFor(3).headgear, Headgear::Helmet);
  EXPECT_NE(PersonLookFor(1).gun, PersonLookFor(3).gun);
  EXPECT_EQ(PersonLookFor(7).name, "generic");
  EXPECT_EQ(FactionColor(7), PersonLookFor(0).shirt);
}

// With nothing showing the world the figure's parts wait where they are, the hips and the gun
// too, until a shot asks where it leaves from: then they take the pose of the last late step, so
// the shot leaves from where a shown figure has the muzzle.
TEST_F(NpcFigureTest, NothingShowingTheShotLeavesFromWhereTheShownPosePutsTheMuzzle) {
  AI& ai = hostile({0, 0, 8});
  quiet(ai);
  NpcAttack& attack = *ai.GetComponent<NpcAttack>();
  Transform& model = *ai.objectWithAnims;
  Transform& muzzle = *model.Find("Hips/Rifle/Muzzle");
  Transform& gun = *model.Find("Hips/Rifle");
  Transform& knee = *model.Find("Hips/LegLeft/KneeLeft");
  Transform& elbow = *model.Find("Hips/ArmRight/ElbowRight");
  Engine::get().setPresenting(false);
  ai.AnimationComponent->Play("idle");
  frames(3);
  for (const char* clip : {"shoot", "death"}) {
    SCOPED_TRACE(clip);
    Engine::get().setPresenting(false);
    Quat kneeBefore = knee.localRotation(), elbowBefore = elbow.localRotation();
    Vec3 gunBefore = gun.localPosition();
    ai.AnimationComponent->Play(clip);
    frames(10);
    EXPECT_EQ(gun.localPosition(), gunBefore) << "the gun waits for a shot";
    Vec3 hidden = attack.shotOrigin();
    EXPECT_NE(gun.localPosition(), gunBefore) << "the shot's question placed it";
    EXPECT_EQ(attack.shotOrigin(), hidden) << "placed once";
    EXPECT_EQ(knee.localRotation(), kneeBefore);
    EXPECT_EQ(elbow.localRotation(), elbowBefore);
    // The same moment, shown: the figure poses again without time moving on.
    Engine::get().setPresenting(true);
    figure(ai).LateUpdate();
    EXPECT_LT(distance(muzzle.position(), hidden), 1e-5f);
    EXPECT_NE(knee.localRotation(), kneeBefore);
  }
}

// In every clip's pose both hands hold the gun, one on its grip and one under its fore-end, and
// the feet stay on the ground while the NPC stands.
TEST_F(NpcFigureTest, TheHandsHoldTheGunInEveryClip) {
  AI& ai = hostile({0, 0, 8});
  quiet(ai);
  Transform& model = *ai.objectWithAnims;
  Transform &gun = *model.Find("Hips/Rifle"), &right = *model.Find("Hips/ArmRight/ElbowRight"),
            &left = *model.Find("Hips/ArmLeft/ElbowLeft");
  for (const char* clip : {"idle", "walk", "run", "shoot"}) {
    SCOPED_TRACE(clip);
    ai.AnimationComponent->Play(clip);
    for (int i = 0; i < 20; ++i) {
      frames(1);
      EXPECT_LT(distance(palm(right), gun.TransformPoint(person::kGripHand)), 0.02f);
      EXPECT_LT(distance(palm(left), gun.TransformPoint(person::kForeHand)), 0.02f);
    }
  }
  ai.AnimationComponent->Play("idle");
  frames(2);
  for (const char* knee : {"Hips/LegLeft/KneeLeft", "Hips/LegRight/KneeRight"}) {
    Transform& k = *model.Find(knee);
    float sole = (k.position() + k.rotation() * Vec3(0, -(person::kHipHeight - person::kThigh), 0)).y;
    EXPECT_NEAR(sole, ai.transform().position().y, 0.03f) << knee;
  }
}

// The walk steps with the ground the NPC covers: one cycle over a stride, however fast the clip
// runs, so the feet do not slide; on the spot it steps at the clip's own pace.
TEST_F(NpcFigureTest, TheGaitKeepsStepWithTheGround) {
  AI& ai = hostile({0, 0, 8});
  quiet(ai);
  ai.GetComponent<NavMeshAgent>()->setEnabled(false);
  NpcFigure& f = figure(ai);
  ai.AnimationComponent->Play("walk");
  frames(2);
  float before = f.gaitPhase;
  frames(33);  // 0.55 s of the 1.1 s clip on the spot
  EXPECT_NEAR(std::fmod(f.gaitPhase - before + 1.0f, 1.0f), 0.5f, 0.05f) << "the clip's pace on the spot";

  const float pace = 1.2f;  // a slow walk, below the clip's speed
  for (int i = 0; i < 60; ++i) {  // up to speed
    ai.transform().setPosition(ai.transform().position() + Vec3(0, 0, pace / 60.0f));
    frames(1);
  }
  EXPECT_NEAR(f.speed, pace, 0.05f);
  float cycles = 0, last = f.gaitPhase;
  for (int i = 0; i < 60; ++i) {
    ai.transform().setPosition(ai.transform().position() + Vec3(0, 0, pace / 60.0f));
    frames(1);
    cycles += std::fmod(f.gaitPhase - last + 1.0f, 1.0f);
    last = f.gaitPhase;
  }
  EXPECT_NEAR(cycles, pace / f.walkStride, 0.03f) << "a cycle a stride";
}

// A shot kicks the rifle back and up in the hands, which stay on it, and it settles; dying, the
// hands let it go, it lies on the ground, and the arms go loose.
TEST_F(NpcFigureTest, AShotKicksTheRifleInTheHandsAndDyingLetsItFall) {
  AI& ai = hostile({0, 0, 8});
  quiet(ai);
  Transform& model = *ai.objectWithAnims;
  Transform &gun = *model.Find("Hips/Rifle"), &right = *model.Find("Hips/ArmRight/ElbowRight");
  ai.AnimationComponent->Play("idle");
  frames(30);
  Vec3 rest = gun.localPosition();
  ai.GetComponent<NpcAttack>()->FireAt(ai.transform().position() + Vec3(0, 1.5f, 0), ai.transform().position() + Vec3(0, 1.5f, 20));
  frames(2);
  EXPECT_LT(gun.localPosition().z, rest.z - 0.02f) << "kicked back";
  EXPECT_LT(distance(palm(right), gun.TransformPoint(person::kGripHand)), 0.02f) << "in the hand";
  seconds(0.6f);
  EXPECT_LT(distance(gun.localPosition(), rest), 0.005f) << "settled";

  ai.GetComponent<CharacterDamage>()->ApplyDamage(1000.0f, nullptr, false);
  seconds(1.0f);
  EXPECT_LT(gun.position().y - ai.transform().position().y, 0.15f) << "on the ground";
  EXPECT_GT(distance(palm(right), gun.TransformPoint(person::kGripHand)), 0.15f) << "out of the hands";
}
