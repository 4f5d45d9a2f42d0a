#include "kit/KitFixture.h"
#include "platform/animals/Animal.h"
#include "platform/animals/AnimalBody.h"
#include "platform/animals/AnimalFigure.h"
#include "platform/animals/AnimalPrefabs.h"
#include "platform/engine/Log.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/MeshShapes.h"
#include "platform/engine/render/Renderer.h"
#include "platform/kit/ShotQuery.h"
#include "platform/kit/Weapon.h"

using namespace sh;

class AnimalBodyTest : public KitTest {};

// Each kind's meshes are whole, closed outward-facing triangles, built once and shared by every
// animal of the kind; the kinds differ in size.
TEST_F(AnimalBodyTest, EachKindHasItsOwnSharedBody) {
  float deerRadius = 0, hippoRadius = 0;
  for (AnimalKind kind : AllAnimalKinds()) {
    SCOPED_TRACE(KindName(kind));
    const BodyPlan& plan = BodyPlanFor(KindName(kind));
    EXPECT_EQ(plan.kind, KindName(kind));
    MeshPtr torso = AnimalTorsoMesh(KindName(kind));
    ASSERT_FALSE(torso->empty());
    EXPECT_EQ(torso, AnimalTorsoMesh(KindName(kind))) << "built once";
    EXPECT_EQ(torso->colors.size(), torso->positions.size());
    for (std::uint32_t i : torso->indices) ASSERT_LT(i, torso->positions.size());
    Vec3 centre;
    float radius;
    torso->bounds(centre, radius);
    if (kind == AnimalKind::Deer) deerRadius = radius;
    if (kind == AnimalKind::Hippo) hippoRadius = radius;
    EXPECT_FALSE(AnimalLegMesh(KindName(kind))->empty());
  }
  EXPECT_GT(hippoRadius, deerRadius * 1.5f);
  GameObject& a = BuildAnimal(AnimalKind::Zebra, {0, 0, 0});
  GameObject& b = BuildAnimal(AnimalKind::Zebra, {5, 0, 0});
  EXPECT_EQ(a.transform().Find("Body")->GetComponent<MeshRenderer>()->customMesh.get(),
            b.transform().Find("Body")->GetComponent<MeshRenderer>()->customMesh.get());
}

// The zebra's stripes are its coat's picture, laid over its torso and legs at every level of
// detail; the plain coats have none.
TEST_F(AnimalBodyTest, TheZebrasStripesAreItsCoatsPictureAtEveryLevel) {
  GameObject& zebra = BuildAnimal(AnimalKind::Zebra, {0, 0, 0});
  GameObject& deer = BuildAnimal(AnimalKind::Deer, {5, 0, 0});
  for (const char* part : {"Body", "Body/LegFrontLeft"}) {
    EXPECT_EQ(zebra.transform().Find(part)->GetComponent<MeshRenderer>()->material.mainTexture, "zebra coat") << part;
    EXPECT_EQ(deer.transform().Find(part)->GetComponent<MeshRenderer>()->material.mainTexture, "") << part;
  }
  for (int level = 0; level < shapes::kDetailLevels; ++level) {
    for (MeshPtr mesh : {AnimalTorsoMesh("Zebra", level), AnimalLegMesh("Zebra", level)}) {
      ASSERT_EQ(mesh->uvs.size(), mesh->positions.size()) << "level " << level;
      Vec2 lo(INFINITY), hi(-INFINITY);
      for (const Vec2& uv : mesh->uvs) lo = glm::min(lo, uv), hi = glm::max(hi, uv);
      EXPECT_GT(std::max(hi.x - lo.x, hi.y - lo.y), 2.0f) << "level " << level << ": several stripes across";
    }
  }
}

TEST_F(AnimalBodyTest, AnUnknownKindGetsTheGenericBodyAndOneLogLine) {
  MemoryLog log;
  const BodyPlan& plan = BodyPlanFor("Okapi");
  BodyPlanFor("Okapi");
  EXPECT_FALSE(AnimalTorsoMesh("Okapi")->empty());
  EXPECT_EQ(plan.kind, "generic");
  EXPECT_EQ(log.count("Animal kind \"Okapi\" has no body of its own: drawn with the generic body"), 1);
}

// The gait follows the animal's real speed: standing legs stay still, a walk swings diagonal
// pairs together, a run swings further; the death clip lays the body on its side.
TEST_F(AnimalBodyTest, TheGaitFollowsSpeedAndDeathLaysTheBodyDown) {
  AnimalFigure& f = *BuildAnimal(AnimalKind::Impala, {0, 0, 0}).GetComponent<AnimalFigure>();
  AnimalFigure::Pose still = f.PoseFor(0, 1.2f, -1, -1), walk = f.PoseFor(f.walkSpeed, 1.2f, -1, -1),
                     run = f.PoseFor(f.runSpeed, 1.2f, -1, -1);
  for (float leg : still.legs) EXPECT_NEAR(leg, 0, 1e-3f);
  EXPECT_NEAR(walk.legs[0], walk.legs[3], 1e-3f) << "front left with back right";
  EXPECT_NEAR(walk.legs[0], -walk.legs[1], 1e-3f);
  EXPECT_GT(std::fabs(run.legs[0]), std::fabs(walk.legs[0]));
  EXPECT_NEAR(f.PoseFor(0, 0, -1, 1.0f).fall, 1.0f, 1e-3f);

  Animal& animal = *f.GetComponent<Animal>();
  Transform& body = *f.body;
  float upright = (body.rotation() * vec::up).y;
  animal.Kill();
  seconds(1.0f);
  EXPECT_GT(upright, 0.99f);
  EXPECT_LT((body.rotation() * vec::up).y, 0.1f) << "lying on its side";
}

// With nothing showing the world the figure waits: neither the gait nor the body's parts move on.
// Shown again it takes up the gait from how fast the animal goes then and poses the parts from it.
TEST_F(AnimalBodyTest, NothingShowingTheFigureWaitsAndTakesUpTheGaitOnceShown) {
  GameObject& g = BuildAnimal(AnimalKind::Impala, {0, 0, 0});
  AnimalFigure& f = *g.GetComponent<AnimalFigure>();
  Transform& leg = *f.legs[0];
  Quat rest = leg.localRotation();
  Engine::get().setPresenting(false);
  for (int i = 0; i < 30; ++i) {
    g.transform().setPosition({0, 0, 0.05f * float(i)});  // 3 units a second
    frames(1);
  }
  EXPECT_EQ(f.speed, 0.0f);
  EXPECT_EQ(f.phase, 0.0f);
  EXPECT_EQ(leg.localRotation(), rest);
  Engine::get().setPresenting(true);
  for (int i = 0; i < 30; ++i) {
    g.transform().setPosition({0, 0, 1.5f + 0.05f * float(i)});
    frames(1);
  }
  EXPECT_NEAR(f.speed, 3.0f, 0.1f) << "the gait of the animal's pace, not of the jump it made meanwhile";
  float swing = -eulerAngles(leg.localRotation()).x;
  if (swing < -180.0f) swing += 360.0f;
  EXPECT_NEAR(swing, f.PoseFor(f.speed, f.phase, -1, -1).legs[0], 0.05f);
  EXPECT_GT(f.phase, 0.0f);
}

// A shot into the head takes twice what one into the body takes.
TEST_F(AnimalBodyTest, AHeadShotIsWorthTwiceABodyShot) {
  GameObject& g = BuildAnimal(AnimalKind::Buffalo, {0, 0, 0});
  Animal& a = *g.GetComponent<Animal>();
  a.runSpeed = a.walkSpeed = 0.0f;
  seconds(0.1f);
  const BodyPlan& plan = BodyPlanFor("Buffalo");
  struct Case { const char* where; Vec3 aim; float factor; };
  for (const Case& c : {Case{"body", Vec3(0, plan.torsoCentre(), 0), 1.0f}, Case{"head", plan.headCentre(), 2.0f}}) {
    SCOPED_TRACE(c.where);
    a.hitPoints = a.startHitPoints;
    Vec3 from = c.aim + Vec3(6, 0, 0);
    std::optional<ShotHit> hit = CastShot(from, Vec3(-1, 0, 0), 20);
    ASSERT_TRUE(hit && hit->object);
    DealShotDamage(*hit->object, 10, nullptr);
    EXPECT_NEAR(a.startHitPoints - a.hitPoints, 10 * c.factor, 1e-3f);
  }
}

// A hit the animal lives through jolts its body away from the shot for a moment, the light kinds
// harder than the heavy ones, on top of its flight; the killing hit does not.
TEST_F(AnimalBodyTest, AHitItLivesThroughJoltsTheBodyAwayAndItSettles) {
  GameObject& g = BuildAnimal(AnimalKind::Impala, {0, 0, 0});
  Animal& animal = *g.GetComponent<Animal>();
  AnimalFigure& f = *g.GetComponent<AnimalFigure>();
  animal.runSpeed = animal.walkSpeed = 0.0f;
  seconds(0.2f);
  auto middle = [&f] { return f.body->TransformPoint(Vec3(0, f.torsoCentre, 0)); };
  Vec3 rest = middle();
  GameObject& hunter = GameObject::Create("Hunter");
  hunter.transform().setPosition({-6, 1, 0});  // on the impala's left
  animal.ApplyDamage(5, &hunter.transform());
  EXPECT_EQ(animal.state, AnimalState::Flee) << "it still runs";
  seconds(0.07f);
  EXPECT_GT(middle().x - rest.x, 0.08f) << "pushed away from the shot";
  EXPECT_GT(angle(f.body->localRotation(), kIdentity), 4.0f);
  seconds(1.0f);
  EXPECT_LT(distance(middle(), rest), 0.02f) << "and back on its feet";

  struct Kind { AnimalKind kind; float jolt = 0; };
  Kind kinds[] = {{AnimalKind::Impala}, {AnimalKind::Zebra}, {AnimalKind::Buffalo}, {AnimalKind::Hippo}};
  for (Kind& k : kinds) {
    AnimalFigure& kf = *BuildAnimal(k.kind, {0, 0, 20}).GetComponent<AnimalFigure>();
    k.jolt = glm::length(kf.PoseFor(0, 0, -1, -1, 0.07f, Vec2(1, 0)).jolt) / kf.shoulder;
  }
  for (size_t i = 1; i < std::size(kinds); ++i)
    EXPECT_LT(kinds[i].jolt, kinds[i - 1].jolt) << KindName(kinds[i].kind) << " shrugs off more than " << KindName(kinds[i - 1].kind);

  Animal& deer = *BuildAnimal(AnimalKind::Deer, {10, 0, 0}).GetComponent<Animal>();
  deer.ApplyDamage(deer.hitPoints + 1, &hunter.transform());
  EXPECT_LT(deer.lastHitTime, 0.0f) << "no flinch from the killing hit";
}

// The body is drawn coarser the smaller the camera sees it: fine up close and through a narrow
// field of view (a scope), coarser far off, with the kind's shared meshes of each level, and it
// does not flicker between two levels on a boundary.
TEST_F(AnimalBodyTest, TheBodyIsDrawnCoarserTheSmallerItIsSeen) {
  GameObject& eye = GameObject::Create("Eye");
  eye.setTag("MainCamera");
  Camera& camera = eye.AddComponent<Camera>();
  GameObject& near = BuildAnimal(AnimalKind::Zebra, {0, 0, 6});
  GameObject& far = BuildAnimal(AnimalKind::Zebra, {0, 0, 80});
  GameObject& alsoFar = BuildAnimal(AnimalKind::Zebra, {3, 0, 80});
  auto torso = [](GameObject& g) { return g.transform().Find("Body")->GetComponent<MeshRenderer>()->customMesh.get(); };
  auto leg = [](GameObject& g) { return g.transform().Find("Body/LegBackLeft")->GetComponent<MeshRenderer>()->customMesh.get(); };
  frames(2);
  EXPECT_EQ(near.GetComponent<AnimalFigure>()->detail, 0);
  EXPECT_EQ(far.GetComponent<AnimalFigure>()->detail, shapes::kDetailLevels - 1);
  EXPECT_EQ(torso(near), AnimalTorsoMesh("Zebra", 0));
  EXPECT_EQ(torso(far), torso(alsoFar)) << "shared at each level";
  EXPECT_EQ(leg(far), AnimalLegMesh("Zebra", shapes::kDetailLevels - 1));
  EXPECT_LT(torso(far)->positions.size() * 4, torso(near)->positions.size());
  camera.fieldOfView = 6.0f;  // through a scope
  frames(1);
  EXPECT_EQ(far.GetComponent<AnimalFigure>()->detail, 0);

  for (int current = 0; current < shapes::kDetailLevels; ++current) {
    SCOPED_TRACE(current);
    for (float d = 1; d < 100; d += 0.5f) {
      int level = shapes::DetailFor(d, 60, current);
      EXPECT_GE(level, shapes::DetailFor(d - 0.5f, 60, current)) << d << " m: coarser only further off";
      if (level != current) {
        EXPECT_EQ(shapes::DetailFor(d, 60, level), level) << d << " m: kept once switched";
      }
    }
  }
}
