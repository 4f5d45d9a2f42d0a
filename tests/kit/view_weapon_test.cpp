#include <cmath>
#include <map>
#include <set>

#include "kit/KitFixture.h"
#include "platform/engine/Log.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Renderer.h"
#include "platform/kit/GunSway.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/PlayerWeapons.h"
#include "platform/kit/Prefabs.h"
#include "platform/kit/PersonBody.h"
#include "platform/kit/ViewHands.h"
#include "platform/kit/ViewWeapon.h"
#include "platform/kit/Weapon.h"
#include "platform/kit/WeaponModel.h"

using namespace sh;

class ViewWeaponTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    GameObject& ground = GameObject::Create("Ground");
    ground.transform().setPosition(Vec3(0, -0.5f, 0));
    ground.AddComponent<BoxCollider>().size = Vec3(400, 1, 400);
    pc = BuildPlayer({}).GetComponent<PlayerCharacter>();
    weapons = pc->weapons();
    sway = weapons->GetComponent<GunSway>();
    frames(2);
  }
  ViewWeapon& view(int index) const { return *weapons->activeWeapons()[static_cast<size_t>(index)]->GetComponent<ViewWeapon>(); }
  ViewWeapon& current() const { return *weapons->CurrentWeapon()->GetComponent<ViewWeapon>(); }
  PlayerCharacter* pc = nullptr;
  PlayerWeapons* weapons = nullptr;
  GunSway* sway = nullptr;
};

// Every weapon of the kit has a plan, a mesh and a shot of its own; meshes are made once and
// shared, and a run without drawing makes none.
TEST_F(ViewWeaponTest, EachWeaponHasItsOwnModelAndShotAndNothingIsMeshedWithoutDrawing) {
  std::set<MeshPtr> meshes;
  std::set<float> sizes;
  std::set<const AudioClip*> clips;
  for (Weapon* w : weapons->activeWeapons()) {
    SCOPED_TRACE(w->weaponName);
    const WeaponPlan& plan = WeaponPlanFor(w->weaponName);
    EXPECT_EQ(plan.name, w->weaponName);
    const ViewWeapon& v = *w->GetComponent<ViewWeapon>();
    EXPECT_FALSE(v.model->GetComponent<MeshRenderer>()->customMesh.built()) << "no mesh before the first draw";
    EXPECT_FALSE(v.flash->GetComponent<MeshRenderer>()->customMesh.built());
    MeshPtr mesh = WeaponMesh(w->weaponName);
    ASSERT_FALSE(mesh->empty());
    EXPECT_EQ(mesh, WeaponMesh(w->weaponName)) << "built once";
    EXPECT_EQ(WeaponMesh(w->weaponName, WeaponPart::Frame), v.model->GetComponent<MeshRenderer>()->customMesh.get())
        << "the model draws the shared frame";
    EXPECT_EQ(WeaponMesh(w->weaponName, WeaponPart::Action), v.action->GetComponent<MeshRenderer>()->customMesh.get());
    EXPECT_EQ(mesh->indices.size(), WeaponMesh(w->weaponName, WeaponPart::Frame)->indices.size() +
                                        WeaponMesh(w->weaponName, WeaponPart::Action)->indices.size() +
                                        WeaponMesh(w->weaponName, WeaponPart::Magazine)->indices.size())
        << "frame, action and magazine make the whole";
    EXPECT_EQ(WeaponMesh(w->weaponName, WeaponPart::Magazine)->empty(), !plan.detachableMagazine());
    if (v.magazine) {
      EXPECT_EQ(WeaponMesh(w->weaponName, WeaponPart::Magazine), v.magazine->GetComponent<MeshRenderer>()->customMesh.get());
    }
    for (std::uint32_t i : mesh->indices) ASSERT_LT(i, mesh->positions.size());
    meshes.insert(mesh);
    Vec3 centre;
    float radius;
    mesh->bounds(centre, radius);
    sizes.insert(std::round(radius * 100.0f));
    const AudioClip* clip = w->GetComponent<AudioSource>()->clip.get();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, plan.shotSound);
    EXPECT_GT(clip->samples.size(), 0u);
    clips.insert(clip);
  }
  EXPECT_EQ(meshes.size(), 5u);
  EXPECT_GE(sizes.size(), 4u) << "from a pistol to a sniper rifle";
  EXPECT_EQ(clips.size(), 5u) << "a shot sound per weapon";
  Vec3 c;
  float pistol, sniper;
  WeaponMesh("Pistol")->bounds(c, pistol);
  WeaponMesh("SniperRifle")->bounds(c, sniper);
  EXPECT_GT(sniper, pistol * 3.0f);
}

TEST_F(ViewWeaponTest, AnUnknownWeaponGetsTheGenericModelAndOneLogLine) {
  MemoryLog log;
  const WeaponPlan& plan = WeaponPlanFor("Crossbow");
  WeaponPlanFor("Crossbow");
  EXPECT_EQ(plan.name, "generic");
  EXPECT_NE(ProceduralSound::Make(plan.shotSound), nullptr);
  EXPECT_FALSE(WeaponMesh("Crossbow")->empty());
  EXPECT_EQ(log.count("Weapon \"Crossbow\" has no model of its own: drawn with the generic rifle"), 1);
}

// Only the current weapon is in the hands; switching brings the next one up from below, and the
// view's weapon can be hidden (behind a scope's picture) without changing which one it is.
TEST_F(ViewWeaponTest, OnlyTheCurrentWeaponIsDrawnAndItCanBeHidden) {
  auto drawn = [&] {
    int n = 0;
    for (Weapon* w : weapons->activeWeapons()) n += w->GetComponent<ViewWeapon>()->model->activeInHierarchy();
    return n;
  };
  EXPECT_EQ(drawn(), 1);
  EXPECT_TRUE(current().model->activeInHierarchy());
  EXPECT_EQ(current().model->transform().localPosition().y, 0.0f) << "the first weapon is in the hands from the start";
  weapons->NextWeapon();
  frames(1);
  EXPECT_EQ(drawn(), 1);
  Transform& next = view(1).model->transform();
  EXPECT_TRUE(next.gameObject().activeInHierarchy());
  EXPECT_LT(next.localPosition().y, -0.1f) << "comes up from below";
  EXPECT_LT(glm::dot(next.forward(), pc->cameraObj->transform().up()), -0.3f) << "muzzle down";
  seconds(view(1).drawTime);
  EXPECT_EQ(next.localPosition().y, 0.0f);
  EXPECT_NEAR(glm::dot(next.forward(), pc->cameraObj->transform().forward()), 1.0f, 1e-5f) << "up in the hands";
  weapons->viewWeaponHidden = true;
  frames(1);
  EXPECT_EQ(drawn(), 0);
  ASSERT_TRUE(weapons->FireCurrent());
  frames(1);
  EXPECT_FALSE(view(1).flashShown()) << "a hidden weapon shows no flash";
  weapons->viewWeaponHidden = false;
  frames(1);
  EXPECT_EQ(drawn(), 1);
  EXPECT_EQ(next.localPosition().y, 0.0f) << "shown again, not switched to: it does not come up from below";
}

// With nothing showing the world the view's weapon waits; shown again, the shots and the switch
// made meanwhile are not taken for new ones: no flash, no kick, not coming up from below.
TEST_F(ViewWeaponTest, NothingShowingTheShotsAndSwitchesMeanwhileAreNotShownAfterwards) {
  Engine::get().setPresenting(false);
  weapons->NextWeapon();
  frames(1);
  ASSERT_TRUE(weapons->FireCurrent());
  frames(2);
  Engine::get().setPresenting(true);
  frames(1);
  ViewWeapon& v = current();
  EXPECT_TRUE(v.model->activeInHierarchy());
  EXPECT_FALSE(v.flashShown());
  EXPECT_EQ(v.kick, 0.0f);
  EXPECT_EQ(v.model->transform().localPosition().y, 0.0f);
  int drawn = 0;
  for (Weapon* w : weapons->activeWeapons()) drawn += w->GetComponent<ViewWeapon>()->model->activeInHierarchy();
  EXPECT_EQ(drawn, 1) << "only the current one in the hands";
}

// A shot kicks the weapon back and its muzzle up, harder for the heavy guns, and the weapon
// eases back to where it was; the flash shows in the shot's frame and goes out.
TEST_F(ViewWeaponTest, AShotKicksTheWeaponWhichEasesBackToRest) {
  std::map<std::string, float> kickBack;
  for (int i = 0; i < 5; ++i) {
    weapons->SelectWeapon(i);
    seconds(0.5f);
    ViewWeapon& v = current();
    SCOPED_TRACE(v.weapon->weaponName);
    const WeaponPlan& plan = WeaponPlanFor(v.weapon->weaponName);
    Transform& model = v.model->transform();
    Vec3 rest = model.localPosition();
    EXPECT_FLOAT_EQ(rest.z, plan.hipReach);
    ASSERT_TRUE(weapons->FireCurrent());
    frames(1);
    EXPECT_TRUE(v.flashShown());
    EXPECT_LT(model.localPosition().z, rest.z) << "kicked back";
    EXPECT_GT(glm::dot(model.forward(), pc->cameraObj->transform().up()), 0.01f) << "the muzzle kicked up";
    kickBack[v.weapon->weaponName] = rest.z - model.localPosition().z;
    float previous = kickBack[v.weapon->weaponName];
    for (int f = 0; f < 5; ++f) {
      frames(1);
      float back = rest.z - model.localPosition().z;
      EXPECT_LE(back, previous + 1e-6f) << "the return does not overshoot back";
      previous = back;
    }
    EXPECT_FALSE(v.flashShown()) << "the flash is out after a few frames";
    seconds(1.5f);
    EXPECT_EQ(v.kick, 0.0f);
    EXPECT_NEAR(distance(model.localPosition(), rest), 0.0f, 1e-5f) << "back at rest";
    EXPECT_NEAR(glm::dot(model.forward(), pc->cameraObj->transform().forward()), 1.0f, 1e-5f);
    if (plan.actionStroke > 0) {  // the action goes back and comes home before the next shot is ready
      EXPECT_LE(plan.actionEnd, v.weapon->fireRate);
      ASSERT_TRUE(weapons->FireCurrent());
      seconds((plan.actionStart + plan.actionEnd) * 0.5f);
      EXPECT_LT(v.action->transform().localPosition().z, -plan.actionStroke * 0.5f) << "the action worked";
      seconds(plan.actionEnd);
    }
    EXPECT_EQ(v.action->transform().localPosition(), Vec3(0)) << "the action home";
  }
  EXPECT_GT(kickBack["Shotgun"], kickBack["AssaultRifle"] * 2.0f);
  EXPECT_GT(kickBack["SniperRifle"], kickBack["Pistol"]);
}

// Aiming brings the weapon from the hip to the eye over a fifth of a second, eased, its sight
// line along the view's own; letting go takes it back down.
TEST_F(ViewWeaponTest, AimingBringsTheSightsToTheEyeAndBack) {
  Transform& eye = pc->cameraObj->transform();
  auto offAxis = [&] {
    Vec3 d = current().model->transform().position() - eye.position();
    return glm::length(d - eye.forward() * glm::dot(d, eye.forward()));
  };
  float hip = offAxis();
  EXPECT_GT(hip, 0.1f) << "at the hip the weapon is off to the side and low";
  Input::SetButton("aim", true);
  frames(1);
  EXPECT_TRUE(pc->zoomed);
  frames(1);
  EXPECT_GT(sway->aimShare(), 0.0f);
  EXPECT_LT(sway->aimShare(), 0.1f) << "eased in, not snapped";
  float last = offAxis();
  for (int f = 0; f < 8; ++f) {
    frames(1);
    EXPECT_LT(offAxis(), last) << "coming up steadily";
    last = offAxis();
  }
  seconds(0.2f);
  EXPECT_FLOAT_EQ(sway->aimShare(), 1.0f);
  EXPECT_LT(offAxis(), 0.002f) << "the sight line runs through the eye";
  EXPECT_NEAR(glm::dot(current().model->transform().forward(), eye.forward()), 1.0f, 1e-4f);
  Input::SetButton("aim", false);
  seconds(0.3f);
  EXPECT_FLOAT_EQ(sway->aimShare(), 0.0f);
  EXPECT_NEAR(offAxis(), hip, 0.002f) << "back at the hip";
}

// The reports are told apart by ear: the pistol's and the assault rifle's short and bright, the
// shotgun's and the sniper rifle's long and deep, none clipped or silent.
TEST_F(ViewWeaponTest, EachWeaponsShotSoundsItsOwnWay) {
  auto brightness = [](const AudioClip& clip) {  // sign changes a second over the first 50 ms
    int n = std::min<int>(static_cast<int>(clip.samples.size()), clip.frequency / 20), crossings = 0;
    for (int i = 1; i < n; ++i) crossings += (clip.samples[i] >= 0) != (clip.samples[i - 1] >= 0);
    return static_cast<float>(crossings) * 20.0f;
  };
  std::map<std::string, const AudioClip*> shot;
  for (const std::string& weapon : WeaponModelNames()) {
    AudioClipRef clip = ProceduralSound::Make(WeaponPlanFor(weapon).shotSound);
    ASSERT_NE(clip, nullptr) << weapon;
    float peak = 0;
    for (float s : clip->samples) {
      ASSERT_TRUE(std::isfinite(s));
      peak = std::max(peak, std::fabs(s));
    }
    EXPECT_GT(peak, 0.5f) << weapon;
    EXPECT_LE(peak, 1.0f) << weapon;
    shot[weapon] = clip.get();
  }
  EXPECT_GT(shot["SniperRifle"]->length, shot["Rifle"]->length);
  EXPECT_GT(shot["Shotgun"]->length, 2.0f * shot["Pistol"]->length);
  EXPECT_LT(shot["AssaultRifle"]->length, 0.5f) << "short, for automatic fire";
  EXPECT_GT(brightness(*shot["Pistol"]), 1.3f * brightness(*shot["Shotgun"]));
  EXPECT_GT(brightness(*shot["AssaultRifle"]), 1.2f * brightness(*shot["SniperRifle"]));
}

// Each weapon's reload is heard as its own: magazines out and in, a bolt worked, shells fed one
// by one then the pump, spread over the weapon's reload time; none clipped or silent.
TEST_F(ViewWeaponTest, EachWeaponsReloadSoundsItsOwnStepsOverItsReloadTime) {
  // The shares of the clip where a burst of sound begins (10 ms windows rising past a third of
  // the loudest after a quiet one).
  auto bursts = [](const AudioClip& clip) {
    const int window = clip.frequency / 100;
    std::vector<float> level;
    for (size_t i = 0; i + window <= clip.samples.size(); i += window) {
      float sum = 0;
      for (int k = 0; k < window; ++k) sum += clip.samples[i + k] * clip.samples[i + k];
      level.push_back(std::sqrt(sum / window));
    }
    float loudest = *std::max_element(level.begin(), level.end());
    std::vector<float> starts;
    bool quiet = true;
    for (size_t w = 0; w < level.size(); ++w) {
      if (quiet && level[w] > loudest / 3) starts.push_back(static_cast<float>(w) / level.size());
      if (level[w] > loudest / 3) quiet = false;
      if (level[w] < loudest / 8) quiet = true;
    }
    return starts;
  };
  std::map<std::string, std::vector<float>> heard;
  for (Weapon* w : weapons->activeWeapons()) {
    SCOPED_TRACE(w->weaponName);
    ASSERT_NE(w->reloadClip, nullptr);
    const AudioClip& clip = *w->reloadClip;
    EXPECT_EQ(clip.name, "reload-" + w->weaponName);
    EXPECT_NEAR(clip.length, w->reloadTime, 0.01f) << "as long as the reload";
    float peak = 0;
    for (float s : clip.samples) {
      ASSERT_TRUE(std::isfinite(s));
      peak = std::max(peak, std::fabs(s));
    }
    EXPECT_GT(peak, 0.5f);
    EXPECT_LT(peak, 0.95f) << "not clipped";
    heard[w->weaponName] = bursts(clip);
    EXPECT_GE(heard[w->weaponName].size(), 2u);
    EXPECT_LT(heard[w->weaponName].back(), 0.97f) << "the last step sounds before the reload is done";
  }
  EXPECT_GE(heard["Shotgun"].size(), 5u) << "four shells fed one by one, then the pump";
  EXPECT_GE(heard["Rifle"].size(), 5u) << "the bolt and the cartridges";
  for (const auto& [a, first] : heard)
    for (const auto& [b, second] : heard)
      if (a < b) {
        EXPECT_NE(first, second) << a << " and " << b << " sound alike";
      }
  // A slower reload spreads the same steps over its time.
  EXPECT_EQ(bursts(*ReloadSoundFor("Rifle", 4.4f)).size(), heard["Rifle"].size());
  EXPECT_NEAR(ReloadSoundFor("Rifle", 4.4f)->length, 4.4f, 0.01f);
  EXPECT_EQ(ReloadSoundFor("Rifle", 2.2f), ReloadSoundFor("Rifle", 2.2f)) << "made once and shared";
}

// The hands hold every weapon, the trigger hand round its grip and the other on its forend or
// pump (a pistol in both), and the arms reach them at the hip, after a kick and aimed.
TEST_F(ViewWeaponTest, TheHandsHoldEachWeaponAndTheArmsReachThem) {
  auto wristMet = [](const ViewHands& h, int side) {
    Vec3 wrist = h.hands[side]->TransformPoint(person::kWrist * Vec3(side == 0 ? 1.0f : -1.0f, 1, 1));
    return distance(h.elbows[side]->TransformPoint(Vec3(0, -person::kViewForearm, 0)), wrist);
  };
  for (int i = 0; i < 5; ++i) {
    weapons->SelectWeapon(i);
    seconds(0.5f);
    const ViewHands& h = *weapons->CurrentWeapon()->GetComponent<ViewHands>();
    const WeaponPlan& plan = WeaponPlanFor(weapons->CurrentWeapon()->weaponName);
    SCOPED_TRACE(plan.name);
    const Transform& model = current().model->transform();
    EXPECT_LT(distance(h.hands[0]->position(), model.TransformPoint(plan.gripHold().at)), 1e-3f) << "on the grip";
    EXPECT_LT(distance(h.hands[1]->position(), model.TransformPoint(plan.forendHold().at)), 1e-3f) << "on the forend";
    for (int side = 0; side < 2; ++side) EXPECT_LT(wristMet(h, side), 0.005f) << "the arm reaches the hand";
    ASSERT_TRUE(weapons->FireCurrent());
    frames(2);
    for (int side = 0; side < 2; ++side) EXPECT_LT(wristMet(h, side), 0.005f) << "kicked";
    Input::SetButton("aim", true);
    seconds(0.4f);
    for (int side = 0; side < 2; ++side) EXPECT_LT(wristMet(h, side), 0.005f) << "aimed";
    EXPECT_LT(distance(h.hands[1]->position(), model.TransformPoint(plan.forendHold().at)), 1e-3f) << "aimed, still on the forend";
    Input::SetButton("aim", false);
    seconds(0.4f);
  }
}

// A reload works the weapon's own steps: the magazine comes out in the off hand and a fresh one
// is seated; shells go into the shotgun one by one before the pump is racked; a bolt is opened
// by the trigger hand; and the hands are back where they hold the weapon at the end.
TEST_F(ViewWeaponTest, DuringAReloadTheHandsWorkTheWeaponsSteps) {
  auto reloadTo = [&](Weapon& gun, float share) {
    while (gun.reloading && gun.reloadProgress() < share) frames(1);
  };
  auto start = [&](int index) -> Weapon& {
    weapons->SelectWeapon(index);
    seconds(0.5f);
    Weapon& gun = *weapons->CurrentWeapon();
    gun.magazine = 0;
    EXPECT_TRUE(gun.StartReload());
    return gun;
  };
  {
    Weapon& rifle = start(3);  // the assault rifle: a magazine out and in
    const WeaponPlan& plan = WeaponPlanFor(rifle.weaponName);
    const ViewHands& h = *rifle.GetComponent<ViewHands>();
    const Transform& model = current().model->transform();
    reloadTo(rifle, plan.reload[0].share + 0.07f);
    EXPECT_GT(glm::length(h.magazine->localPosition()), 0.03f) << "drawn out";
    EXPECT_LT(distance(h.magazine->TransformPoint(plan.magazineHold().at), h.hands[1]->position()), 1e-3f) << "in the off hand";
    seconds(rifle.reloadTime);
    EXPECT_FALSE(rifle.reloading);
    EXPECT_EQ(h.magazine->localPosition(), Vec3(0)) << "a fresh one seated";
    EXPECT_LT(distance(h.hands[1]->position(), model.TransformPoint(plan.forendHold().at)), 1e-3f) << "the hand back on the forend";
  }
  {
    Weapon& shotgun = start(2);
    const ViewHands& h = *shotgun.GetComponent<ViewHands>();
    const WeaponPlan& plan = WeaponPlanFor(shotgun.weaponName);
    const Transform& model = current().model->transform();
    int fed = 0, carried = 0;
    bool away = true, inHand = false;
    float pumpBack = 0.0f;
    while (shotgun.reloading) {
      frames(1);
      float toPort = distance(h.hands[1]->position(), model.TransformPoint(plan.port()));
      if (away && toPort < 0.01f) ++fed;
      away = away ? toPort < 0.01f ? false : true : toPort > 0.03f;
      pumpBack = std::min(pumpBack, current().action->transform().localPosition().z);
      carried += !inHand && h.round->activeSelf();
      inHand = h.round->activeSelf();
    }
    EXPECT_EQ(fed, 4) << "shells fed one by one";
    EXPECT_EQ(carried, 4) << "each carried from the belt in the hand";
    EXPECT_FALSE(h.round->activeSelf());
    EXPECT_LT(pumpBack, -0.8f * plan.actionStroke) << "then the pump racked";
  }
  {
    Weapon& rifle = start(1);  // the bolt-action
    const ViewHands& h = *rifle.GetComponent<ViewHands>();
    const WeaponPlan& plan = WeaponPlanFor(rifle.weaponName);
    const Transform& model = current().model->transform();
    reloadTo(rifle, 0.5f);
    EXPECT_NEAR(current().action->transform().localPosition().z, -plan.actionStroke, 1e-3f) << "the bolt open";
    Vec3 knob = model.TransformPoint(plan.actionHold().at + Vec3(0, 0, -plan.actionStroke));
    EXPECT_LT(distance(h.hands[0]->position(), knob), 1e-3f) << "in the trigger hand";
    seconds(rifle.reloadTime);
    EXPECT_EQ(current().action->transform().localPosition().z, 0.0f) << "closed again";
    EXPECT_LT(distance(h.hands[0]->position(), model.TransformPoint(plan.gripHold().at)), 1e-3f);
  }
}
