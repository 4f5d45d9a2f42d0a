/*
 * Drives a complete player standing on flat ground through damage, pause, movement, posture,
 * shooting, reloading and the body others see. The fixture builds the ground and the player and
 * records deaths through a hook; a test then sets input or calls a component, lets frames or
 * seconds pass, and reads the components' fields. Input, the time scale and the hooks are global,
 * so a button or axis stays as set until the test changes it. Many waits are a little longer than
 * a weapon's own fireRate or reloadTime, so the checks follow the weapon's values rather than
 * fixed times.
 */
#include <cmath>
#include <limits>

#include "kit/KitFixture.h"
#include "platform/engine/audio/AudioService.h"
#include "platform/animals/Animal.h"
#include "platform/animals/AnimalPrefabs.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Collider.h"
#include "platform/kit/InputMapping.h"
#include "platform/kit/MouseLook.h"
#include "platform/kit/HitFeedback.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/PlayerMovement.h"
#include "platform/kit/PlayerWeapons.h"
#include "platform/kit/Prefabs.h"
#include "platform/kit/Weapon.h"
#include "platform/engine/render/Renderer.h"
#include "platform/kit/PersonBody.h"
#include "platform/kit/WeaponModel.h"
#include "platform/kit/VisibleBody.h"

using namespace sh;

// The player pointers are plain references into the scene and are replaced each time SetUp runs.
class PlayerTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    deaths = 0;
    GameObject& ground = GameObject::Create("Ground");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0. Heights in the tests are
    // measured from there; a standing player's origin rests near y = 1.
    ground.transform().setPosition(Vec3(0, -0.5f, 0));
    ground.AddComponent<BoxCollider>().size = Vec3(400, 1, 400);
    player = &BuildPlayer({});
    pc = player->GetComponent<PlayerCharacter>();
    move = player->GetComponent<PlayerMovement>();
    // Hit points are copied at the moment the hook runs, which lets a test tell whether the kit's
    // own death steps came before it.
    PlayerCharacter::hooks.death = [this](PlayerCharacter& p) {
      ++deaths;
      hpAtDeath = p.hitPoints;
    };
    frames(1);
  }
  GameObject* player = nullptr;
  PlayerCharacter* pc = nullptr;
  PlayerMovement* move = nullptr;
  int deaths = 0;
  float hpAtDeath = -1;
};

TEST_F(PlayerTest, DeathRoutineRunsOnceWhenHitPointsFallBelowOne) {
  struct Case {
    std::vector<float> hits;
    bool dead;
  };
  // Hits are taken from 100 hit points. In the last row the first hit already kills, so the 20 and
  // the 5 land on a dead player and must not run the death step again.
  const Case cases[] = {
      {{99.0f}, false},          // exactly 1 left: alive
      {{99.5f}, true},           // 0.5 left: below 1
      {{50.0f, 50.0f}, true},    // two hits to 0
      {{1e30f}, true},           // huge damage kills like any other
      {{150.0f, 20.0f, 5.0f}, true},
  };
  for (const Case& c : cases) {
    // Damage and death last, so each case needs a new player and a death count back at 0.
    SetUp();
    for (float h : c.hits) pc->ApplyDamage(h);
    EXPECT_EQ(pc->dead, c.dead);
    EXPECT_EQ(deaths, c.dead ? 1 : 0) << "the game's death step runs once per death";
    if (c.dead) {
      // In the second case 100 - 99.5 leaves 0.5, yet the hook must read 0. After 1e30 it must
      // read 0 too, not a huge negative number.
      EXPECT_EQ(hpAtDeath, 0.0f) << "the kit's own steps run before the game's";
      EXPECT_FALSE(pc->weapons()->enabled()) << "weapons are put away";
    }
    TearDown();
  }
}

TEST_F(PlayerTest, DamageThatIsNotAPositiveNumberChangesNothing) {
  // NaN compares false with every number, so a plain test for zero or less would let it through
  // and spoil the hit points. Infinity is refused as well, although the finite 1e30 counts as
  // damage.
  for (float bad : {-10.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()})
    pc->ApplyDamage(bad);
  EXPECT_EQ(pc->hitPoints, 100.0f);
  EXPECT_FALSE(pc->dead);
}

TEST_F(PlayerTest, PauseInputReachesTheGameOncePerPress) {
  int pauses = 0;
  PlayerCharacter::hooks.pauseInput = [&](PlayerCharacter&) { ++pauses; };
  Input::SetButton("pause", true);
  // The button stays down for ten frames and still counts as one press.
  frames(10);
  EXPECT_EQ(pauses, 1);
  // The release needs a frame of its own; without it the next press would look like the same one
  // still held.
  Input::SetButton("pause", false);
  frames(1);
  Input::SetButton("pause", true);
  frames(1);
  EXPECT_EQ(pauses, 2);
  // While stopped (time scale 0) the press still reaches the game, so it can resume.
  Input::SetButton("pause", false);
  Time::setTimeScale(0.0f);
  frames(1);
  Input::SetButton("pause", true);
  frames(1);
  EXPECT_EQ(pauses, 3);
  // The kit's own menu on screen takes the press.
  Input::SetButton("pause", false);
  // The time scale is still 0, which the step above showed does not block a press, so the menu
  // flag alone keeps the count at 3.
  pc->menuDisplayed = true;
  frames(1);
  Input::SetButton("pause", true);
  frames(1);
  EXPECT_EQ(pauses, 3);
}

TEST_F(PlayerTest, ResumeRunsTheGameStep) {
  int resumes = 0;
  PlayerCharacter::hooks.resume = [&](PlayerCharacter&) { ++resumes; };
  pc->Resume();
  EXPECT_EQ(resumes, 1);
}

TEST_F(PlayerTest, WalksAlongTheViewYawAndStopsWhenTimeStops) {
  player->transform().setPosition(Vec3(0, 1, 0));
  // At yaw 0 forward is +z; a quarter turn moves the walk onto +x, so z should hardly change.
  move->mouseLook->yaw = 90.0f;  // facing +x
  Input::SetAxis("Vertical", 1.0f);
  seconds(1.0f);
  Vec3 p = player->transform().position();
  // Starting from x = 0, one second at walkSpeed ends near x = walkSpeed.
  EXPECT_NEAR(p.x, move->walkSpeed, 0.2f);
  EXPECT_NEAR(p.z, 0.0f, 0.05f);
  EXPECT_TRUE(move->moving);
  // About one footstep per stride of the walk.
  int steps = audio::nullBackend() ? audio::nullBackend()->count("footstep") : -1;
  // Speed divided by step length gives the steps in one second. A speed of 4 with a step of 1.6,
  // say, gives 2.5, so 2 or 3 footsteps would pass.
  EXPECT_NEAR(steps, move->walkSpeed / move->stepLength, 1.0f);
  // The forward axis is still at 1, so it is the stopped time that must hold the player exactly in
  // place and keep the footsteps silent.
  Time::setTimeScale(0.0f);
  frames(30);
  EXPECT_EQ(player->transform().position(), p);
  EXPECT_EQ(audio::nullBackend()->count("footstep"), steps);
}

TEST_F(PlayerTest, PostureChangesSpeedCapsuleAndSprint) {
  Input::SetAxis("Vertical", 1.0f);
  Input::SetButton("sprint", true);
  frames(2);
  EXPECT_TRUE(move->sprintActive);
  EXPECT_EQ(move->currentSpeed(), move->sprintSpeed);
  // The sprint button is still down and no frame runs before the check, so the call itself has to
  // end the sprint.
  move->CancelSprint();
  EXPECT_FALSE(move->sprintActive);

  // Sprint and forward stay held from here on, and crouching must still keep the sprint off.
  Input::SetButton("crouch", true);
  seconds(1.0f);
  EXPECT_TRUE(move->crouched);
  EXPECT_FALSE(move->sprintActive) << "no sprint while crouched";
  EXPECT_NEAR(move->capsuleHeight, move->crouchingHeight, 1e-4f);
  // Crouch is let go and prone pressed before the same frame, so the player goes from one posture
  // straight to the other.
  Input::SetButton("crouch", false);
  Input::SetButton("prone", true);
  seconds(1.0f);
  EXPECT_TRUE(move->proned);
  EXPECT_FALSE(move->crouched);
  EXPECT_NEAR(move->capsuleHeight, move->proneHeight, 1e-4f);
  EXPECT_EQ(move->currentSpeed(), move->proneSpeed);
}

TEST_F(PlayerTest, LeanMovesTheLeanObjectSideways) {
  Input::SetButton("lean-right", true);
  seconds(1.0f);
  // leanAmt is a signed share, 1 fully right and -1 fully left. At a full lean the offset equals
  // leanDistance, both in leanPos and in the lean object's local x.
  EXPECT_NEAR(move->leanAmt, 1.0f, 1e-4f);
  EXPECT_NEAR(move->leanPos, move->leanDistance, 1e-4f);
  EXPECT_NEAR(move->leanObj->transform().localPosition().x, move->leanDistance, 1e-4f);
  Input::SetButton("lean-right", false);
  // Within this second the lean has to cross the whole range from 1 to -1, not just return to the
  // middle.
  Input::SetButton("lean-left", true);
  seconds(1.0f);
  EXPECT_NEAR(move->leanAmt, -1.0f, 1e-4f);
}

TEST_F(PlayerTest, WeaponsFireAtTheirRateAndStartTheShotClock) {
  PlayerWeapons* w = pc->weapons();
  ASSERT_NE(w, nullptr);
  Weapon* rifle = w->CurrentWeapon();
  ASSERT_NE(rifle, nullptr);
  EXPECT_TRUE(w->FireCurrent());
  EXPECT_FALSE(w->FireCurrent()) << "within the fire rate";
  EXPECT_NEAR(rifle->lastShotStart, Time::time(), 1e-6f);
  EXPECT_GT(move->mouseLook->recoilY, 0.0f) << "a shot kicks the view";
  EXPECT_TRUE(rifle->GetComponent<AudioSource>()->isPlaying()) << "and is heard";
  // fireRate is the wait between shots in seconds, not a number of shots a second. The extra 0.05
  // steps clear of the exact limit.
  seconds(rifle->fireRate + 0.05f);
  EXPECT_TRUE(w->FireCurrent());
  // The refused pull in between is not counted.
  EXPECT_EQ(rifle->shotsFired, 2);

  // Switched-off weapons are skipped; the index stays valid.
  for (Transform* t : w->transform().children()) t->gameObject().SetActive(false);
  EXPECT_EQ(w->CurrentWeapon(), nullptr);
  EXPECT_FALSE(w->FireCurrent());
}

// A shot that meets a live animal shows the hit marker and a blood puff, one that kills it the
// kill marker; one into the ground raises dust and shows no marker.
TEST_F(PlayerTest, ShotsShowWhereTheyLandAndMarkHitsAndKills) {
  // The marker state is static rather than part of the scene, so it is cleared to make sure the
  // marker read below comes from this test's shot.
  HitFeedback::Reset();
  Animal& target = *BuildAnimal(AnimalKind::Buffalo, Vec3(0, 0.2f, 10)).GetComponent<Animal>();
  // An animal that cannot run stays in front of the player for the second shot.
  target.runSpeed = 0.0f;
  frames(1);
  // Counts the puffs whose red exceeds their green by more than the given amount. Blood passes at
  // 0.3 and dust does not.
  auto puffs = [](float red) {
    int n = 0;
    for (Puff* p : FindObjectsOfType<Puff>()) n += (p->color.r - p->color.g > red) ? 1 : 0;
    return n;
  };
  Weapon* gun = pc->weapons()->CurrentWeapon();
  ASSERT_TRUE(pc->weapons()->FireCurrent());
  EXPECT_GE(HitFeedback::MarkerAge(), 0.0f);
  EXPECT_FALSE(HitFeedback::lastHitKilled);
  EXPECT_EQ(puffs(0.3f), 1) << "blood";
  seconds(HitFeedback::kMarkerTime + 0.05f);
  // A negative age means that no marker is showing.
  EXPECT_LT(HitFeedback::MarkerAge(), 0.0f) << "the marker is brief";
  seconds(0.3f);
  EXPECT_TRUE(FindObjectsOfType<Puff>().empty()) << "puffs go";
  target.hitPoints = 1;
  seconds(gun->fireRate);
  Vec3 eye = pc->viewOrigin();
  // Fire takes a start point and a direction, here from the eye to a point one unit above the
  // animal's origin. With 1 hit point left, this shot must kill.
  ASSERT_TRUE(gun->Fire(eye, target.transform().position() + Vec3(0, 1, 0) - eye));
  EXPECT_TRUE(target.dead);
  EXPECT_TRUE(HitFeedback::lastHitKilled);

  // Clears the kill marker, and the second that follows lets the blood puff go, so the single puff
  // counted below can only come from the ground.
  HitFeedback::Reset();
  seconds(1.0f);
  // A steep direction: it moves 0.2 along z for each unit down and so meets the ground long before
  // the animal at z = 10.
  ASSERT_TRUE(gun->Fire(eye, Vec3(0.3f, -1, 0.2f)));
  EXPECT_LT(HitFeedback::MarkerAge(), 0.0f) << "the ground is no hit";
  EXPECT_EQ(FindObjectsOfType<Puff>().size(), 1u);
  EXPECT_EQ(puffs(0.3f), 0) << "dust, not blood";
}

TEST_F(PlayerTest, ShotsHitWhatTheViewPointsAtAndPassThroughTheDead) {
  // Both animals stand on the same line, so the nearer one shields the other for as long as it
  // stops shots.
  Animal& front = *BuildAnimal(AnimalKind::Impala, Vec3(0, 0.2f, 10)).GetComponent<Animal>();
  Animal& behind = *BuildAnimal(AnimalKind::Zebra, Vec3(0, 0.2f, 20)).GetComponent<Animal>();
  front.runSpeed = behind.runSpeed = 0.0f;  // they hear the shots; keep them in the line of fire
  frames(1);
  PlayerWeapons* w = pc->weapons();
  Weapon* pistol = w->CurrentWeapon();
  ASSERT_TRUE(w->FireCurrent());
  EXPECT_EQ(front.hitPoints, front.startHitPoints - pistol->damage);
  EXPECT_EQ(behind.hitPoints, behind.startHitPoints);
  front.Kill();
  frames(1);
  seconds(pistol->fireRate + 0.05f);
  ASSERT_TRUE(w->FireCurrent());
  EXPECT_EQ(behind.hitPoints, behind.startHitPoints - pistol->damage) << "the dead body no longer stops shots";
  // Aiming has to skip the dead body just as shots do, or the two would name different targets.
  EXPECT_EQ(pc->AimedObject(), &behind.gameObject());
}

TEST_F(PlayerTest, JumpsFromTheGroundAndLandsAgain) {
  // The player is given time to settle, because the jump has to start from the ground.
  frames(30);
  ASSERT_TRUE(move->grounded);
  Input::SetButton("jump", true);
  frames(10);
  EXPECT_FALSE(move->grounded);
  EXPECT_GT(player->transform().position().y, 1.1f);
  Input::SetButton("jump", false);
  seconds(2.0f);
  EXPECT_TRUE(move->grounded);
  // Landing must put the fall back to 0, so that one fall does not add to the next.
  EXPECT_EQ(move->fallingDistance, 0.0f);
  EXPECT_NEAR(player->transform().position().y, 1.0f, 0.1f);
}

TEST_F(PlayerTest, TheVisibleBodyKeepsItsFeetOnTheGroundCrouchingAndLiesAlongTheHeadingProne) {
  Transform& body = GameObject::Find("VisibleBody")->transform();
  // The body's origin is at its middle, so its feet are half the standing height below.
  // TransformPoint applies the scale too: with a height of 2 scaled to 0.6, the feet are 0.6 below
  // the origin, which must then sit at y = 0.6.
  auto feetY = [&] { return body.TransformPoint(Vec3(0, -move->standingHeight * 0.5f, 0)).y; };
  seconds(0.5f);
  EXPECT_NEAR(feetY(), 0.0f, 0.05f) << "standing";
  Input::SetButton("crouch", true);
  seconds(1.0f);
  // No frame runs between this release and the checks, so they still see the crouch.
  Input::SetButton("crouch", false);
  ASSERT_TRUE(move->crouched);
  EXPECT_NEAR(body.localScale().y, move->crouchingHeight / move->standingHeight, 1e-3f);
  EXPECT_NEAR(feetY(), 0.0f, 0.05f) << "crouched: as tall as the capsule, feet still on the ground";
  Input::SetButton("prone", true);
  seconds(1.0f);
  ASSERT_TRUE(move->proned);
  // The body's up axis runs from feet to head, so a dot product of 1 with the heading means it
  // lies flat with the head in front.
  EXPECT_NEAR(glm::dot(body.up(), player->transform().forward()), 1.0f, 1e-3f) << "lying head first along the heading";
}

// With nothing showing the world the hunter's body waits where it was (nothing the game reads
// hangs from it); shown again, it stands at the player's at once instead of trailing in.
TEST_F(PlayerTest, NothingShowingTheVisibleBodyWaitsAndComesBackAtThePlayer) {
  Transform& body = GameObject::Find("VisibleBody")->transform();
  seconds(0.5f);
  Engine::get().setPresenting(false);
  Vec3 waited = body.position();
  // A jump of 6 units in one go; a body that trailed behind would still be far off after the
  // single frame below.
  player->transform().setPosition(player->transform().position() + Vec3(6, 0, 0));
  frames(5);
  EXPECT_EQ(body.position(), waited);
  Engine::get().setPresenting(true);
  frames(1);
  EXPECT_LT(distance(body.position(), player->transform().position()), 1e-4f);
}

// The hunter's full body holds the current weapon's model in both hands, whichever it is: the
// trigger hand on its grip and the other on its forend (round the first on a pistol); it follows
// the look up, comes to the shoulder after a shot, and the off hand leaves it for the belt
// during a reload.
TEST_F(PlayerTest, TheHuntersBodyHoldsTheCurrentWeaponInBothHands) {
  const VisibleBody& body = *GameObject::Find("VisibleBody")->GetComponent<VisibleBody>();
  Transform& held = body.weaponMesh->transform();
  Transform &right = *body.fullBody->transform().Find("Hips/ArmRight/ElbowRight"),
            &left = *body.fullBody->transform().Find("Hips/ArmLeft/ElbowLeft");
  // The forearm runs down the elbow's local y axis, so its length below the elbow gives the palm.
  auto palm = [](const Transform& elbow) { return elbow.TransformPoint(Vec3(0, -person::kForearm, 0)); };
  // The figure is drawn a little larger than a person's plan, so its reach is measured in its scale.
  const float scale = body.fullBody->transform().lossyScale().x;
  PlayerWeapons* weapons = pc->weapons();
  for (int i = 0; i < 5; ++i) {
    weapons->SelectWeapon(i);
    seconds(0.3f);
    const WeaponPlan& plan = WeaponPlanFor(weapons->CurrentWeapon()->weaponName);
    SCOPED_TRACE(plan.name);
    EXPECT_EQ(body.weaponMesh->GetComponent<MeshRenderer>()->customMesh.get(), WeaponMesh(plan.name)) << "its own model";
    EXPECT_LT(distance(palm(right), held.TransformPoint(plan.gripHold().at)), 0.02f * scale) << "on the grip";
    WeaponPlan::Hold fore = plan.forendHold();
    // The off hand goes no further forward than 0.04 past the receiver. A hold at z = 0.5 with a
    // receiver front of 0.3 becomes 0.34, while a hold nearer than that stays where it is.
    fore.at.z = std::min(fore.at.z, plan.receiverFront + 0.04f);  // its rear
    EXPECT_LT(distance(palm(left), held.TransformPoint(fore.at)), 0.02f * scale) << "on the forend";
  }
  // The loop leaves the fifth weapon, the sniper rifle, in hand; its height before the shot is the
  // base for the rise measured below.
  float low = held.position().y;
  ASSERT_TRUE(weapons->FireCurrent());
  seconds(0.4f);
  EXPECT_GT(held.position().y, low + 0.15f) << "at the shoulder after a shot";
  const WeaponPlan& sniper = WeaponPlanFor("SniperRifle");
  EXPECT_LT(distance(palm(right), held.TransformPoint(sniper.gripHold().at)), 0.02f * scale) << "shouldered, in both hands";
  // Multiplying by (1, 1, 0) drops the hold's own z, and the sum then puts it 0.04 past the
  // receiver, the same point the loop's minimum gives for a long forend.
  EXPECT_LT(distance(palm(left), held.TransformPoint(sniper.forendHold().at * Vec3(1, 1, 0) + Vec3(0, 0, sniper.receiverFront + 0.04f))),
            0.02f * scale);
  move->mouseLook->pitch = 30.0f;
  seconds(0.1f);
  // A view raised by 30 degrees has a forward y of sin 30 = 0.5, so 0.4 leaves a little room.
  EXPECT_GT(held.forward().y, 0.4f) << "following the look up";
  move->mouseLook->pitch = 0.0f;
  Weapon& gun = *weapons->CurrentWeapon();
  gun.magazine = 0;
  ASSERT_TRUE(gun.StartReload());
  // Halfway through the reload the off hand is away from the weapon while the trigger hand must
  // still be on the grip.
  seconds(gun.reloadTime * 0.5f);
  EXPECT_GT(distance(palm(left), held.TransformPoint(WeaponPlanFor(gun.weaponName).forendHold().at)), 0.15f) << "to the belt";
  EXPECT_LT(distance(palm(right), held.TransformPoint(WeaponPlanFor(gun.weaponName).gripHold().at)), 0.02f * scale);
}

// Ammunition: the magazine, the reserve and the reload between them.
namespace {
// Gives how often the null audio backend has played a clip, or -1 when that backend is not in use.
int played(const std::string& clip) {
  NullAudioBackend* backend = audio::nullBackend();
  return backend ? backend->count(clip) : -1;
}
// Runs one frame with the button down and one with it up, so the next call counts as a new press.
// Time moves on by 1/30 of a second in all.
void pressOnce(const char* button) {
  Input::SetButton(button, true);
  Engine::get().frame(1.0f / 60);
  Input::SetButton(button, false);
  Engine::get().frame(1.0f / 60);
}
}  // namespace

TEST_F(PlayerTest, AShotTakesARoundAndAnEmptyMagazineOnlyClicks) {
  PlayerWeapons* w = pc->weapons();
  Weapon* gun = w->CurrentWeapon();
  ASSERT_EQ(gun->magazine, gun->magazineSize) << "a level starts loaded";
  ASSERT_TRUE(w->FireCurrent());
  EXPECT_EQ(gun->magazine, gun->magazineSize - 1);

  gun->magazine = 0;
  gun->reserve = 0;
  seconds(gun->fireRate + 0.05f);
  // Taken after the first shot, so the dry pulls below are judged by what they add.
  float lastShot = gun->lastShotStart;
  int shots = played("shot"), clicks = played("empty click");
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(w->FireCurrent());
  EXPECT_EQ(gun->shotsFired, 1);
  EXPECT_EQ(gun->lastShotStart, lastShot) << "nothing for an NPC to hear";
  frames(1);
  EXPECT_EQ(played("shot"), shots);
  // Five pulls at the same moment give one click, and a pull after another fireRate gives a
  // second, so clicks keep the same pace as shots.
  EXPECT_EQ(played("empty click"), clicks + 1) << "one click for a burst of presses";
  EXPECT_FALSE(gun->reloading) << "nothing to load";
  seconds(gun->fireRate + 0.05f);
  EXPECT_FALSE(w->FireCurrent());
  frames(1);
  EXPECT_EQ(played("empty click"), clicks + 2);
}

TEST_F(PlayerTest, TheTriggerOnAnEmptyMagazineReloadsFromTheReserveInTheReloadsTime) {
  PlayerWeapons* w = pc->weapons();
  Weapon* gun = w->CurrentWeapon();
  gun->magazine = 0;
  gun->reserve = 5;
  // The pull fires nothing and returns false, but with rounds in reserve it starts the reload.
  EXPECT_FALSE(w->FireCurrent());
  EXPECT_TRUE(gun->reloading);
  frames(1);
  EXPECT_EQ(played("reload-Pistol"), 1);
  EXPECT_FALSE(w->FireCurrent()) << "no shot while reloading";
  // Leaves a little under 0.2 seconds of the reload. The 2 paused seconds would finish it if they
  // counted; the 0.3 seconds after the pause do.
  seconds(gun->reloadTime - 0.2f);
  EXPECT_EQ(gun->magazine, 0);
  Time::setTimeScale(0.0f);  // paused: the reload waits
  seconds(2.0f);
  EXPECT_TRUE(gun->reloading);
  Time::setTimeScale(1.0f);
  seconds(0.3f);
  EXPECT_FALSE(gun->reloading);
  EXPECT_EQ(gun->magazine, 5) << "what the reserve held";
  EXPECT_EQ(gun->reserve, 0);
  EXPECT_TRUE(w->FireCurrent());
}

TEST_F(PlayerTest, ReloadingWithAnEmptyReserveOrAFullMagazineDoesNothing) {
  Weapon* gun = pc->weapons()->CurrentWeapon();
  pressOnce("reload");
  EXPECT_FALSE(gun->reloading) << "the magazine is full";
  EXPECT_EQ(played("reload-Pistol"), 0);
  EXPECT_EQ(played("empty click"), 0);

  // There is room in the magazine but nothing to fill it with. Unlike the full magazine above,
  // this gives a click and notes the time.
  gun->magazine = 3;
  gun->reserve = 0;
  pressOnce("reload");
  EXPECT_FALSE(gun->reloading);
  EXPECT_EQ(gun->magazine, 3);
  // pressOnce runs two frames, about 0.033 seconds, so the noted time may lie that far back.
  EXPECT_NEAR(gun->lastDryReload, Time::time(), 0.05f) << "for the HUD to say so";
  EXPECT_EQ(played("empty click"), 1);
  EXPECT_EQ(played("reload-Pistol"), 0);
}

TEST_F(PlayerTest, SwitchingWeaponsMidReloadStopsItAndKeepsEveryRound) {
  PlayerWeapons* w = pc->weapons();
  Weapon* pistol = w->CurrentWeapon();
  pistol->magazine = 4;
  pistol->reserve = 20;
  pressOnce("reload");
  ASSERT_TRUE(pistol->reloading);
  frames(10);
  ASSERT_TRUE(pistol->GetComponent<AudioSource>()->isPlaying()) << "the reload is heard";
  pressOnce("switch-weapon");
  EXPECT_NE(w->CurrentWeapon(), pistol);
  EXPECT_FALSE(pistol->reloading);
  EXPECT_FALSE(pistol->GetComponent<AudioSource>()->isPlaying()) << "and stops with it";
  // Waits past the time the reload would have ended, to show that nothing left over from it still
  // moves rounds.
  seconds(pistol->reloadTime + 0.5f);
  EXPECT_EQ(pistol->magazine, 4);
  // Rounds change places only when a reload finishes, so one that is broken off costs nothing.
  EXPECT_EQ(pistol->reserve, 20);

  w->SelectWeapon(0);
  EXPECT_FALSE(pistol->reloading) << "back in hand, it does not finish the old reload";
  pressOnce("reload");
  seconds(pistol->reloadTime + 0.1f);
  EXPECT_EQ(pistol->magazine, pistol->magazineSize);
  // Only the missing rounds leave the reserve: a magazine of 12, say, holding 4 takes 8 and leaves
  // 12 of the 20.
  EXPECT_EQ(pistol->reserve, 20 - (pistol->magazineSize - 4));
}

TEST_F(PlayerTest, WeaponTableEntriesThatCannotWorkAreLeftOutAndTheRestBuilt) {
  struct Case {
    WeaponSetup setup;
    const char* logged;  // nullptr: built
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Fields a row does not name keep their defaults, so each faulty row has a single bad value. The
  // last row shows that a reload time of exactly 0 is allowed.
  const Case cases[] = {
      {{.name = "Pistol", .damage = 25, .fireRate = 0.3f, .range = 80}, nullptr},
      {{.name = "Jammed", .damage = 25, .fireRate = 0.3f, .range = 80, .magazineSize = 0},
       "Weapon \"Jammed\" left out: its magazine size 0 (it must hold at least 1 round)"},
      {{.name = "Hollow", .damage = 25, .fireRate = 0.3f, .range = 80, .magazineSize = -3},
       "Weapon \"Hollow\" left out: its magazine size -3 (it must hold at least 1 round)"},
      {{.name = "Owing", .damage = 25, .fireRate = 0.3f, .range = 80, .reserve = -1},
       "Weapon \"Owing\" left out: its reserve -1 (it must not be negative)"},
      {{.name = "Hasty", .damage = 25, .fireRate = 0.3f, .range = 80, .reloadTime = -0.5f},
       "Weapon \"Hasty\" left out: its reload time -0.5 (it must be 0 seconds or more)"},
      {{.name = "Lost", .damage = 25, .fireRate = 0.3f, .range = 80, .reloadTime = nan},
       "Weapon \"Lost\" left out: its reload time nan (it must be 0 seconds or more)"},
      {{.name = "Blurry", .damage = 25, .fireRate = 0.3f, .range = 80, .scopeZoom = 0.5f},
       "Weapon \"Blurry\" left out: its scope zoom 0.5 (it must be 1, no scope, or more)"},
      {{.name = "Instant", .damage = 25, .fireRate = 0.3f, .range = 80, .reloadTime = 0}, nullptr},
  };
  PlayerSetup setup;
  setup.weapons.clear();
  for (const Case& c : cases) setup.weapons.push_back(c.setup);
  // This player joins the one from the fixture, so its weapons are reached through second and not
  // through pc.
  GameObject& second = BuildPlayer(setup);
  frames(5);  // and the game runs on
  std::vector<std::string> built;
  for (Weapon* w : second.GetComponent<PlayerCharacter>()->weapons()->activeWeapons()) built.push_back(w->weaponName);
  // The weapons that remain keep the order of the table.
  EXPECT_EQ(built, (std::vector<std::string>{"Pistol", "Instant"}));
  for (const Case& c : cases)
    if (c.logged) {
      EXPECT_EQ(log().count(c.logged), 1) << c.setup.name;
    }

  Weapon* instant = second.GetComponent<PlayerCharacter>()->weapons()->activeWeapons().back();
  // Emptied first, because a full magazine would give the reload nothing to do.
  instant->magazine = 0;
  EXPECT_TRUE(instant->StartReload());
  EXPECT_EQ(instant->magazine, instant->magazineSize) << "a reload of no time is done at once";
}
