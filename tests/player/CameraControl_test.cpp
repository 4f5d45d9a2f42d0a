/*
 * Plays a whole player through simulated frames and checks where the view ends up: at the eyes in
 * first person, on an orbit behind the body in third. The fixture lays the ground, build() makes
 * the player and hangs the camera control on its main camera, and a test then feeds input, steps
 * frames and reads the public fields of the control and its neighbours. Buttons and axes keep
 * their value from frame to frame, so a press lasts until the test releases it. Many expected
 * numbers follow from the frame step, so changing it shifts which side of a time limit a check
 * falls on.
 */
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "kit/KitFixture.h"
#include "platform/engine/Console.h"
#include "platform/engine/Layers.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Renderer.h"
#include "platform/kit/AimingRig.h"
#include "platform/kit/ConsoleFormat.h"
#include "platform/kit/GunSway.h"
#include "platform/kit/MouseLook.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/PlayerMovement.h"
#include "platform/kit/Prefabs.h"
#include "platform/kit/PlayerWeapons.h"
#include "platform/kit/ViewWeapon.h"
#include "platform/kit/VisibleBody.h"
#include "platform/kit/Weapon.h"
#include "platform/kit/WeaponScope.h"
#include "platform/kit/WorldRecenter.h"
#include "platform/engine/render/Camera.h"
#include "player/CameraControl.h"

using namespace sh;

namespace {
// Must match the step that frames() advances by: toggle() divides by it to get a frame count, and
// the landing test multiplies a rate by it to get the change per frame.
constexpr float kDt = 1.0f / 60;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// A 2 m hunter's eyes: 1.68 m over his feet, 0.68 m over his pivot (the capsule's centre).
constexpr float kEyeOverPivot = 0.68f;
// Added to the player's position, which is his pivot and not his feet. With the pivot at (3, 1, 4)
// the eyes are at (3, 1.68, 4). It holds for the standing posture.
const Vec3 kEye(0, kEyeOverPivot, 0);
}  // namespace

// The tests that loop over cases call SetUp() and TearDown() themselves, to give each case its own
// scene. Those calls come on top of the pair GoogleTest makes round the test, so both must bear
// being repeated.
class CameraControlTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // A box 1 thick centred at -0.5 has its top at exactly 0. A player whose pivot is at height 1
    // therefore starts with his feet on it, and heights of the view can be read as heights over
    // the ground.
    GameObject& ground = GameObject::Create("Ground");
    ground.setLayer(layer::Ground);
    ground.transform().setPosition(Vec3(0, -0.5f, 0));
    ground.AddComponent<BoxCollider>().size = Vec3(400, 1, 400);
  }

  // Gives the control its player and clip mask before the first frame runs, because a control that
  // starts without a player logs a line and stays idle. The setup argument decides the starting
  // position and the optional parts.
  void build(const PlayerSetup& setup = {}) {
    player = &BuildPlayer(setup);
    pc = player->GetComponent<PlayerCharacter>();
    move = player->GetComponent<PlayerMovement>();
    aim = player->GetComponent<AimingRig>();
    look = move->mouseLook.get();
    mainCam = GameObject::Find("MainCamera");
    Animation& shakes = mainCam->AddComponent<Animation>();
    // No clip may start by itself: the tests compare the place and roll of the view within tight
    // bounds, and a shake nobody asked for would break them.
    shakes.playAutomatically = false;
    view = &mainCam->AddComponent<CameraControl>();
    view->AddShakeClips(shakes);
    view->playerObj = player;
    // The layers that can block the line from player to view. wall() sets no layer, so its boxes
    // are stopped by the Default bit, and the ground by the other.
    view->clipMask = (1u << layer::Default) | (1u << layer::Ground);
    // Lets the control start and find its weapon, look and sway components, which tests read
    // straight after build().
    frames(1);
  }

  // Holds the toggle for `held` seconds (at least one frame), then lets go for one frame.
  void toggle(float held) {
    Input::SetButton("toggle-camera", true);
    // Adding a half rounds to the nearest frame, so a quotient that lands just under 3 is not cut
    // to 2. A hold of 0.05 s gives 3 frames, 0.1 s gives 6 and 0.5 s gives 30.
    frames(std::max(1, static_cast<int>(held / kDt + 0.5f)));
    Input::SetButton("toggle-camera", false);
    frames(1);
  }
  // Expects first person on entry, as the same tap in third person would start the return. Three
  // frames of holding stay well below the 0.2 s after which a press counts as a free orbit.
  void enterThirdPerson() {
    toggle(0.05f);
    seconds(2.0f);  // eased out to the wanted distance
  }
  // The position is the centre of the box, so the face towards the player lies half the thickness
  // nearer than the value passed.
  GameObject& wall(Vec3 position, Vec3 size) {
    GameObject& w = GameObject::Create("Wall");
    w.transform().setPosition(position);
    w.AddComponent<BoxCollider>().size = size;
    return w;
  }

  // Filled by build() and null before it. A test that tears down inside a loop has to build again
  // before it reads them.
  GameObject* player = nullptr;
  PlayerCharacter* pc = nullptr;
  PlayerMovement* move = nullptr;
  AimingRig* aim = nullptr;
  MouseLook* look = nullptr;
  GameObject* mainCam = nullptr;
  CameraControl* view = nullptr;
};

TEST(CameraClampAngle, ReducesModulo360KeepingTheSignThenClamps) {
  struct Case {
    float angle, min, max, expected;
  };
  // The remainder is taken before the limits apply: -400 becomes -40, which is below -25 and gives
  // -25, while 400 becomes 40 and stays. A full 360 becomes 0 although 360 is within its limits,
  // and -359.5 is less than a turn and is left alone.
  const Case cases[] = {
      {370, -360, 360, 10},   {-370, -360, 360, -10}, {100, -25, 85, 85},   {-100, -25, 85, -25},
      {725, -360, 360, 5},    {-725, -360, 360, -5},  {360, -360, 360, 0},  {-400, -25, 85, -25},
      {400, -25, 85, 40},     {-380, -25, 85, -20},   {50, -25, 85, 50},    {-359.5f, -360, 360, -359.5f},
      {50, 85, -25, 85},  // crossed limits (set so in a scene) stay defined: below the lower gives the lower
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(CameraControl::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle << " in [" << c.min << ", " << c.max << "]";
}

TEST_F(CameraControlTest, FindsThePlayerAndItsWeaponAndFollowsThePlayerInFirstPerson) {
  build({.position = Vec3(3, 1, 4)});
  EXPECT_EQ(CameraControl::main(), view);
  EXPECT_EQ(view->weaponObj.get(), pc->weaponObj.get());
  EXPECT_EQ(view->MouseLookComponent.get(), look);
  EXPECT_EQ(view->WorldRecenterComponent.get(), nullptr) << "the recenter component is optional";
  // The view follows with a lag, so it gets a second to settle before its place is compared.
  seconds(1.0f);
  EXPECT_LT(distance(mainCam->transform().position(), Vec3(3, 1, 4) + kEye), 0.05f) << "at the hunter's eyes";
  EXPECT_FALSE(view->thirdPersonActive);
}

// The view sits at the hunter's eyes over the ground (the ground's top is at 0): standing, then
// crouched, lying and up again. Each change glides there: never a step of more than a few
// centimetres a frame, and never away from where it is heading.
TEST_F(CameraControlTest, TheViewSitsAtTheHuntersEyesInEachPostureAndGlidesBetweenThem) {
  build({.position = Vec3(0, 1, 0)});
  seconds(1.0f);
  struct Case {
    const char* posture;
    const char* button;  // pressed to reach it
    float eyeOverGround;
  };
  // The order matters, since each row starts from the posture the row before it reached: the
  // second press of "prone" gets the hunter up again, and so does the last "crouch". The heights
  // 1.008 and 0.42 are 0.6 and 0.25 of the standing 1.68.
  const Case cases[] = {
      {"crouched", "crouch", 1.008f},
      {"lying", "prone", 0.42f},
      {"standing", "prone", 1.68f},
      {"crouched again", "crouch", 1.008f},
      {"standing again", "crouch", 1.68f},
  };
  EXPECT_NEAR(mainCam->transform().position().y, 1.68f, 0.02f) << "standing";
  for (const Case& c : cases) {
    float from = mainCam->transform().position().y, largestStep = 0.0f, wrongWay = 0.0f;
    // The sign of the wanted movement, which makes wrongWay work in both directions. Going down it
    // is -1, so a rise of 0.01 counts as +0.01, while a proper descent comes out negative and
    // loses against the starting 0.
    float heading = c.eyeOverGround > from ? 1.0f : -1.0f;
    Input::SetButton(c.button, true);
    for (int i = 0; i < 60; ++i) {
      frames(1);
      // Released after one frame, so the posture changes once. The later passes repeat the release
      // without effect and leave the rest of the second for the glide.
      Input::SetButton(c.button, false);
      float y = mainCam->transform().position().y;
      largestStep = std::max(largestStep, std::fabs(y - from));
      wrongWay = std::max(wrongWay, -heading * (y - from));
      from = y;
    }
    EXPECT_NEAR(mainCam->transform().position().y, c.eyeOverGround, 0.02f) << c.posture;
    EXPECT_LT(largestStep, 0.1f) << c.posture << ": glides, no jump";
    EXPECT_LT(wrongWay, 1e-3f) << c.posture << ": no bump against the move";
  }
  // Third person keeps its orbit round the hunter's middle.
  enterThirdPerson();
  EXPECT_NEAR(view->targetPos2.y, player->transform().position().y + view->offsetAmt.y * 1.25f, 0.02f);
}

TEST_F(CameraControlTest, ATapInFirstPersonSwitchesOnThePressAndAHoldOrbits) {
  build();
  Input::SetButton("toggle-camera", true);
  frames(1);
  EXPECT_TRUE(view->thirdPersonActive) << "switches on the press itself";
  EXPECT_TRUE(view->tpState) << "set up in the same frame";
  EXPECT_FALSE(view->GunSwayComponent->enabled());
  // Together with the first frame this makes 7 frames, about 0.12 s, which is still a tap.
  frames(6);  // 0.1 s
  EXPECT_FALSE(view->rotating);
  Input::SetButton("toggle-camera", false);
  frames(30);
  EXPECT_TRUE(view->thirdPersonActive) << "releasing the first tap changes nothing more";
  EXPECT_FALSE(view->tpSwitching);

  Input::SetButton("toggle-camera", true);
  // Eleven frames are 0.183 s, just short of the limit, and the three that follow bring the hold
  // to 0.233 s. The two checks enclose the 0.2 s without depending on the exact frame.
  frames(11);
  EXPECT_FALSE(view->rotating) << "not yet past 0.2 s";
  frames(3);
  EXPECT_TRUE(view->rotating) << "held past 0.2 s: free orbit";
  Input::SetButton("toggle-camera", false);
  frames(1);
  EXPECT_FALSE(view->rotating);
  EXPECT_FALSE(view->tpSwitching) << "a hold never starts the return";
  EXPECT_TRUE(view->thirdPersonActive);
}

TEST_F(CameraControlTest, ATapInThirdPersonReturnsToFirstPersonAndRestoresTheKit) {
  build();
  enterThirdPerson();
  // Leaves some recoil in the look, so that the zero checked after the return shows it was cleared
  // and not merely never set.
  look->AddRecoil(2.0f, 1.0f);
  toggle(0.1f);
  EXPECT_TRUE(view->tpSwitching);
  toggle(0.05f);  // a second tap during the return does not restart it
  int framesToLeave = 0;
  // The cap of 600 frames, ten seconds, makes a return that never ends fail at the assertion below
  // instead of hanging the run.
  while (view->thirdPersonActive && framesToLeave < 600) {
    EXPECT_GE(view->smoothedDistance, view->tpModeSwitchZoomDist + 0.2f) << "the return ends at the first frame below";
    frames(1);
    ++framesToLeave;
  }
  ASSERT_FALSE(view->thirdPersonActive);
  EXPECT_FALSE(view->tpSwitching);
  EXPECT_EQ(view->smoothedDistance, 0.0f);
  EXPECT_EQ(view->zoomDistance, 0.0f);
  EXPECT_EQ(view->currentDistance, 0.0f);
  // Read before the set-up frame, because that frame hands the orbit's angles to the mouse look.
  // Equal values afterwards mean the view does not jump when the look takes over.
  float yaw = view->horizontal, pitch = view->vertical;
  frames(1);  // the first-person set-up runs in the next frame
  EXPECT_FALSE(view->tpState);
  EXPECT_TRUE(look->enabled());
  EXPECT_FALSE(look->thirdPerson);
  EXPECT_FLOAT_EQ(look->yaw, yaw);
  EXPECT_NEAR(look->pitch, pitch, 1e-4f);
  EXPECT_EQ(look->recoilY, 0.0f);
  EXPECT_TRUE(view->GunSwayComponent->enabled());
  EXPECT_EQ(view->GunSwayComponent->localRaise, 0.0f);
  EXPECT_EQ(view->GunSwayComponent->localSide, 0.0f);
  const VisibleBody& body = *view->VisibleBodyComponent;
  EXPECT_TRUE(body.fpBodyEnabled);
  EXPECT_EQ(body.bodyShadowMode, static_cast<int>(ShadowCastingMode::ShadowsOnly));
  EXPECT_EQ(body.weaponShadowMode, static_cast<int>(ShadowCastingMode::ShadowsOnly));
  // Half a second is enough for a second tap that had been stored up to show itself.
  frames(30);
  EXPECT_FALSE(view->thirdPersonActive) << "the second tap did not bring third person back";
  EXPECT_LT(distance(mainCam->transform().position(), player->transform().position() + kEye), 0.1f);
}

TEST_F(CameraControlTest, ThirdPersonDrawsTheFullBodyAndHidesTheViewsWeapons) {
  build();
  enterThirdPerson();
  const VisibleBody& body = *view->VisibleBodyComponent;
  EXPECT_FALSE(body.fpBodyEnabled);
  EXPECT_TRUE(body.shadowBody->drawsSurface());
  for (Renderer* r : pc->weaponObj->GetComponentsInChildren<Renderer>(true)) EXPECT_FALSE(r->enabled());
  // The orbit's wanted distance is 5, so a point 4 behind with 1.5 of tolerance checks the side
  // and rough distance, leaving room for the orbit's height.
  Vec3 behind = player->transform().position() - player->transform().forward() * 4.0f;
  EXPECT_LT(distance(mainCam->transform().position(), behind), 1.5f) << "the view sits behind the player";
  toggle(0.05f);
  seconds(1.0f);
  EXPECT_FALSE(body.shadowBody->drawsSurface());
  for (Renderer* r : pc->weaponObj->GetComponentsInChildren<Renderer>(true)) EXPECT_TRUE(r->enabled());
}

TEST_F(CameraControlTest, WithoutThirdPersonAllowedTheToggleIsIgnored) {
  build();
  view->allowThirdPerson = false;
  toggle(0.05f);
  toggle(0.5f);
  // Kept down while the flags are read. Letting go ends a free orbit, so a check after the release
  // could not tell an ignored hold from a finished one.
  Input::SetButton("toggle-camera", true);
  frames(30);
  EXPECT_FALSE(view->thirdPersonActive);
  EXPECT_FALSE(view->tpState);
  EXPECT_FALSE(view->rotating);
}

TEST_F(CameraControlTest, EnteringThirdPersonStartsCloseAndEasesOutToHalfTheLongestZoom) {
  for (bool sprinting : {false, true}) {
    SetUp();
    build();
    if (sprinting) {
      // Sprinting needs forward movement as well as the button, and a few frames to become active.
      // The assertion makes sure the case really tests a sprinting start.
      Input::SetButton("sprint", true);
      Input::SetAxis("Vertical", 1.0f);
      frames(5);
      ASSERT_TRUE(move->sprintActive);
    }
    Input::SetButton("toggle-camera", true);
    frames(1);
    // The starting distance is 0.45 at rest and -0.35 in a sprint. The first easing step already
    // runs in the frame of the press: with a smoothed step of 1/60 the factor is 0.15, giving
    // about 1.13 and 0.45.
    float start = sprinting ? 0.65f - 1.0f : 0.65f - 0.2f;
    EXPECT_NEAR(view->smoothedDistance, lerp(start, 5.0f, Time::smoothDeltaTime() * 9.0f), 1e-4f) << sprinting;
    EXPECT_FLOAT_EQ(view->zoomDistance, 5.0f);
    Input::SetButton("toggle-camera", false);
    seconds(2.0f);
    EXPECT_NEAR(view->smoothedDistance, 5.0f, 0.01f);
    TearDown();
  }
}

TEST_F(CameraControlTest, TheScrollWheelZoomsWithinItsLimitsAndBadValuesChangeNothing) {
  build();
  enterThirdPerson();
  // Each frame moves the wanted distance by 5 times the axis: 0.2 takes it from 5 to 4. Ten more
  // frames would take it to -6, so it has to stop at minZoom. At -1 it grows by 5 a frame and five
  // frames run into maxZoom.
  Input::SetAxis("Mouse Scroll Wheel", 0.2f);
  frames(1);
  EXPECT_FLOAT_EQ(view->zoomDistance, 4.0f) << "a scroll value of 1 would shorten it by 5";
  frames(10);
  EXPECT_FLOAT_EQ(view->zoomDistance, view->minZoom);
  Input::SetAxis("Mouse Scroll Wheel", -1.0f);
  frames(5);
  EXPECT_FLOAT_EQ(view->zoomDistance, view->maxZoom);

  // The wheel is let go and the distance given a second to ease out. Otherwise the view would
  // still be moving and the comparison with this place would fail for good input too.
  Input::SetAxis("Mouse Scroll Wheel", 0.0f);
  seconds(1.0f);
  Vec3 before = mainCam->transform().position();
  // The movement axes are included because a NaN in the player's position would reach the view
  // through the follow. Each axis goes back to 0 before the next, so a failure belongs to one
  // axis.
  for (const char* axis : {"Mouse Scroll Wheel", "Mouse X", "Mouse Y", "Horizontal", "Vertical"}) {
    Input::SetAxis(axis, kNaN);
    frames(1);
    Input::SetAxis(axis, std::numeric_limits<float>::infinity());
    frames(1);
    Input::SetAxis(axis, 0.0f);
  }
  EXPECT_FLOAT_EQ(view->zoomDistance, view->maxZoom);
  EXPECT_TRUE(isFinite(mainCam->transform().position()));
  EXPECT_LT(distance(mainCam->transform().position(), before), 1e-3f) << "the view did not move";
}

TEST_F(CameraControlTest, AWallBetweenThePlayerAndTheViewPullsTheViewInFrontOfIt) {
  build();
  enterThirdPerson();
  Vec3 pivot = view->targetPos2;
  EXPECT_EQ(view->AdjustLineOfSight(pivot, vec::back), 0.0f) << "nothing in the way";

  // The wall's near face 2.4 behind the pivot: the swept sphere (0.3) touches it after 2.1.
  wall(Vec3(pivot.x, pivot.y, pivot.z - 2.5f), Vec3(20, 20, 0.2f));
  // Gives the control one frame to meet the new wall. The view must be in front of it after this
  // frame already, not after an easing.
  frames(1);
  // The result is a correction to the wanted distance, not a distance: 2.1 - 5 - 0.5 = -3.4. Added
  // to 5 it leaves 1.6, which lies between the limits checked below.
  EXPECT_NEAR(view->AdjustLineOfSight(pivot, vec::back), 2.1f - view->zoomDistance - 0.5f, 0.01f);
  EXPECT_GT(mainCam->transform().position().z, pivot.z - 2.4f) << "in front of the wall at once";
  seconds(1.0f);
  float z = mainCam->transform().position().z;
  // The bound is the wall's face less the sphere's radius, 2.1 behind the pivot, so the view keeps
  // the full 0.3 clear of the wall.
  EXPECT_GT(z, pivot.z - 2.4f + 0.3f);
  EXPECT_LT(z, pivot.z - 1.0f) << "no closer than it must be";
}

TEST_F(CameraControlTest, ALandingDipsTheWeaponForLandTimeHalfAsMuchAtTheSights) {
  for (bool aiming : {false, true}) {
    SetUp();
    build({.position = Vec3(0, 12, 0)});
    // Pressed at the start of the fall and held, so the sights are already up at touchdown, which
    // the assertion on zoomed confirms.
    if (aiming) Input::SetButton("aim", true);
    // Fall until grounded again.
    int guard = 0;
    while (!move->grounded && guard++ < 600) frames(1);
    ASSERT_TRUE(move->grounded);
    ASSERT_TRUE(view->landState) << "the landing started a dip";
    ASSERT_EQ(pc->zoomed, aiming);
    // The values at touchdown are the base for the steps below: each pass compares the change
    // since the frame before, not the total.
    float start = view->landStartTime, previous = view->landValue, lowest = 0.0f;
    for (int i = 0; i < 40; ++i) {
      frames(1);
      float elapsed = Time::time() - start;
      float value = view->landValue;
      // The margin keeps rounding from putting a frame at the very end on the wrong side. Up to
      // 0.175 s each frame lowers the value by 20/60, about 0.333, and after that raises it by as
      // much, until it is set to exactly 0 at 0.35 s.
      if (elapsed < 0.35f - 1e-4f) {
        float expectedStep = (elapsed <= 0.175f ? -20.0f : 20.0f) * kDt;
        EXPECT_NEAR(value - previous, expectedStep, 1e-3f) << "at " << elapsed << " s";
      } else {
        EXPECT_EQ(value, 0.0f) << "at " << elapsed << " s";
      }
      // The divisor doubles at the sights: the lowest value of about -3.5 gives -0.036 from the
      // hip and -0.018 when aiming. The aiming rig has to receive the same number in the same
      // frame.
      EXPECT_FLOAT_EQ(view->gunDown, value / (aiming ? 192.0f : 96.0f));
      EXPECT_FLOAT_EQ(aim->jumpOffset, view->gunDown);
      lowest = std::min(lowest, value);
      previous = value;
    }
    // The tolerance is about one frame's step, as the turning point seldom falls exactly on a
    // frame.
    EXPECT_NEAR(lowest, -3.5f, 0.35f) << "20 per second for 0.175 s";
    TearDown();
  }
}

TEST_F(CameraControlTest, AfterATeleportTheViewFollowsWithoutLagAndTheWeaponDoesNotDip) {
  build();
  seconds(1.0f);
  move->Teleport(Vec3(30, 1, 30));
  frames(1);
  // This followed position has no eye height in it, so it is compared with the pivot and not with
  // kEye added.
  EXPECT_LT(distance(view->tempLerpPos, Vec3(30, 1, 30)), 1e-3f);
  EXPECT_EQ(view->lerpSpeedAmt, 0.0f);
  EXPECT_EQ(aim->jumpOffset, 0.0f);
  // With the frame above, about 0.92 s have passed since the teleport, safely past the 0.75 s
  // without lag.
  seconds(0.9f);
  EXPECT_GT(view->lerpSpeedAmt, 0.0f) << "the lag comes back after 0.75 s";
}

TEST_F(CameraControlTest, TheRollReturnsFastInTheFirstSecondAndAtTheAimingRateAfter) {
  build();
  EXPECT_EQ(view->returnSpeedAmt, 32.0f);
  seconds(1.1f);
  EXPECT_EQ(view->returnSpeedAmt, aim->rollReturnSpeed);
  // Set by hand, as the scene has no water. It has to win over the aiming rate even though the
  // first second is long over.
  view->viewUnderwater = true;
  frames(1);
  EXPECT_EQ(view->returnSpeedAmt, aim->swimRollReturnSpeed);
}

TEST_F(CameraControlTest, WhilePausedTheViewStaysAndTheLandingGoesOn) {
  build();
  seconds(0.5f);
  Vec3 at = mainCam->transform().position();
  // Frames still run at a scale of 0, but game time stands still. Teleporting now shows both that
  // the view ignores the move while paused and that it goes straight to the new place in the first
  // frame afterwards.
  Time::setTimeScale(0.0f);
  move->Teleport(Vec3(10, 1, 10));
  frames(10);
  EXPECT_EQ(mainCam->transform().position(), at);
  Time::setTimeScale(1.0f);
  frames(1);
  EXPECT_LT(distance(mainCam->transform().position(), Vec3(10, 1, 10) + kEye), 1e-3f);
}

TEST_F(CameraControlTest, ACameraWithoutItsRigOrPlayerLogsOnceAndStaysIdle) {
  struct Case {
    const char* what;
    bool playerObj, rig, movement;
  };
  // Each row leaves out one thing and keeps the other two, so the logged line can come from that
  // lack alone.
  const Case cases[] = {
      {"no player object", false, true, true},
      {"no mouse look rig", true, false, true},
      {"no movement component", true, true, false},
  };
  for (const Case& c : cases) {
    SetUp();
    GameObject& rig = GameObject::Create("Rig");
    if (c.rig) rig.AddComponent<MouseLook>();
    GameObject& cam = GameObject::Create("Cam", &rig.transform());
    cam.setTag("MainCamera");
    // The rig stays at the origin, so the local position is also the world position. Any write by
    // the idle control would show against it.
    cam.transform().setLocalPosition(Vec3(1, 2, 3));
    GameObject& body = GameObject::Create("Body");
    body.AddComponent<PlayerCharacter>();
    if (c.movement) body.AddComponent<PlayerMovement>();
    CameraControl& v = cam.AddComponent<CameraControl>();
    if (c.playerObj) v.playerObj = &body;
    frames(20);
    int lines = 0;
    // Searching backwards from index 0 can match at the very start or not at all, which makes this
    // a test for the prefix. The result is added as 0 or 1. Twenty frames show that the line is
    // not repeated.
    for (const std::string& line : log().lines()) lines += line.rfind("CameraControl on Cam:", 0) == 0;
    EXPECT_EQ(lines, 1) << c.what;
    EXPECT_EQ(cam.transform().position(), Vec3(1, 2, 3)) << c.what;
    TearDown();
  }
}

TEST_F(CameraControlTest, TheOrbitOfAnIdlePlayerLeavesTheBodyAloneAndMovingTurnsItToTheView) {
  build();
  enterThirdPerson();
  ASSERT_FALSE(view->angleState) << "no input: idle orbit";
  float heading = player->transform().eulerAngles().y;
  // Turns the look itself, without mouse input. The player faces +z, so a quarter turn has the
  // view looking along +x from a place on his -x side, about 5 away, hence the limit of -3.
  look->yaw += 90.0f;
  seconds(1.0f);
  EXPECT_NEAR(deltaAngle(player->transform().eulerAngles().y, heading), 0.0f, 0.01f) << "the body kept its heading";
  Vec3 fromPlayer = mainCam->transform().position() - player->transform().position();
  EXPECT_LT(fromPlayer.x, -3.0f) << "the view circled round to the player's left";
  Input::SetAxis("Vertical", 1.0f);
  seconds(1.0f);
  EXPECT_TRUE(view->angleState) << "moving: the view follows the aim";
  EXPECT_NEAR(deltaAngle(player->transform().eulerAngles().y, heading + 90.0f), 0.0f, 1.0f) << "the body turned to the view";
}

TEST_F(CameraControlTest, InThirdPersonShotsLeaveFromBesideTheHunterAndAFreeOrbitAimsAlongTheBody) {
  build();
  enterThirdPerson();
  EXPECT_LT(distance(pc->viewOrigin(), player->transform().position()), 1.5f) << "not from the camera 5 m behind";
  // A second of holding is well past the 0.2 s for a free orbit. With the look turned 60 degrees
  // from the body, the view's forward gives a dot product near 0.5, while the shot's direction
  // must stay near 1.
  Input::SetButton("toggle-camera", true);
  look->yaw += 60.0f;
  seconds(1.0f);
  ASSERT_TRUE(view->rotating);
  EXPECT_GT(glm::dot(pc->viewDirection(), player->transform().forward()), 0.99f);
  EXPECT_LT(glm::dot(mainCam->transform().forward(), player->transform().forward()), 0.9f) << "while the view looks elsewhere";
  Input::SetButton("toggle-camera", false);
}

TEST_F(CameraControlTest, BeingHitShakesTheViewForTheLengthOfTheClip) {
  build();
  // Passes the first second, in which the roll returns at its fast rate, so the shake is seen at
  // the ordinary one.
  seconds(1.5f);
  pc->ApplyDamage(5.0f);
  float largest = 0.0f;
  // Keeps the peak of either amount over 0.2 s, since a single frame could catch the clip as it
  // crosses zero.
  for (int i = 0; i < 12; ++i) {
    frames(1);
    largest = std::max({largest, std::fabs(view->CameraRollAmt), std::fabs(view->CameraPitchAmt)});
  }
  EXPECT_GT(largest, 0.1f);
  Quat shaken = mainCam->transform().localRotation();
  EXPECT_GT(angle(shaken, kIdentity), 0.05f) << "the view was knocked off level";
  seconds(0.5f);
  // The amounts come from the playing clip and drop to exactly 0 with it, while the rotation eases
  // back on its own and needs the two seconds below.
  EXPECT_EQ(view->CameraRollAmt, 0.0f) << "no clip plays: no shake";
  EXPECT_EQ(view->CameraPitchAmt, 0.0f);
  seconds(2.0f);
  EXPECT_LT(angle(mainCam->transform().localRotation(), kIdentity), 0.05f) << "and the view settled back";
}

TEST_F(CameraControlTest, TheCameraCommandPrintsTheViewsModePlaceHeadingAndDistance) {
  // Every call gets a fresh console and stream, so the returned text holds the output of that one
  // command.
  auto run = [](const std::string& line) {
    std::ostringstream out;
    Console c(out);
    c.execute(line);
    return out.str();
  };
  EXPECT_THROW(run("camera"), ConsoleError) << "no camera control yet";
  build({.position = Vec3(2, 1, 3)});
  seconds(1.5f);
  EXPECT_LT(distance(mainCam->transform().position(), Vec3(2, 1, 3) + kEye), 0.01f);
  EXPECT_EQ(run("camera"), "mode=first pos=" + FormatCommaPosition(mainCam->transform().position()) +
                               " yaw=0 pitch=0 distance=0\n");
  look->pitch = -20.0f;  // looking down: the orbit rises behind the player
  enterThirdPerson();
  std::string line = run("camera");
  EXPECT_EQ(line.rfind("mode=third pos=", 0), 0u) << line;
  // The printed distance is the eased zoom plus the correction for obstacles, so it is where the
  // view really is and not the distance the player asked for.
  float d = view->smoothedDistance + view->currentDistance;
  EXPECT_NE(line.find(" pitch=-20 distance=" + FormatNumber(d) + "\n"), std::string::npos) << line;
  EXPECT_THROW(run("camera now"), ConsoleError);
}

TEST_F(CameraControlTest, WhenTheWorldIsRecenteredTheViewMovesWithItWithoutLag) {
  build({.worldRecenter = true});
  ASSERT_NE(view->WorldRecenterComponent.get(), nullptr);
  // Set low so that three seconds of walking cross it. Measured every frame against the player's
  // new position, a view left behind by a shift would be off by metres, far over the 0.5 allowed.
  view->WorldRecenterComponent->threshold = 5.0f;
  seconds(1.0f);
  Input::SetAxis("Vertical", 1.0f);  // walks out past the threshold; the world shifts back
  float worst = 0.0f, lastRecenter = view->WorldRecenterComponent->lastRecenterTime;
  for (int i = 0; i < 180; ++i) {
    frames(1);
    worst = std::max(worst, distance(mainCam->transform().position(), player->transform().position() + kEye));
  }
  EXPECT_GT(view->WorldRecenterComponent->lastRecenterTime, lastRecenter) << "the world was recentered";
  EXPECT_LT(worst, 0.5f) << "the view drawn never glided across a shift";
}

TEST_F(CameraControlTest, APlayerNamedLaterWiresTheIdleViewAndAnUnknownNameIsRefused) {
  // Does without build(), which would name the player at once. The control idles for five frames,
  // refuses an unknown name, and must still accept the right one and find the weapon root through
  // it.
  player = &BuildPlayer({.position = Vec3(4, 1, 0)});
  CameraControl& v = GameObject::Find("MainCamera")->AddComponent<CameraControl>();
  frames(5);
  EXPECT_EQ(v.playerObjName(), "");
  EXPECT_THROW(v.setPlayerObjName("Nobody"), std::invalid_argument);
  v.setPlayerObjName("Player");
  EXPECT_EQ(v.weaponObjName(), "WeaponRoot");
  seconds(1.0f);
  EXPECT_LT(distance(v.mainCameraTransform->position(), player->transform().position() + kEye), 0.05f);
}

// The sniper rifle's scope against the camera: every way out of the zoom (letting go of the aim,
// a reload, switching weapons half zoomed in, going to third person, dying) leaves the field of
// view and the look exactly as they were before it, and the rifle zooms again afterwards.
TEST_F(CameraControlTest, TheScopeNarrowsTheViewAndSlowsTheLookAndEveryWayOutRestoresBoth) {
  build();
  Camera& camera = *mainCam->GetComponent<Camera>();
  WeaponScope& scope = *mainCam->GetComponent<WeaponScope>();
  PlayerWeapons& weapons = *pc->weapons();
  // The test's own values, set after the build. Leaving the zoom has to bring back exactly these,
  // whatever the components started with.
  camera.fieldOfView = 55.0f;
  look->sensitivity = 3.3f;
  // Steps through the weapons at most five times, so a kit without a scope cannot loop for ever. A
  // failed assertion leaves this lambda and not the test.
  auto sniper = [&] {
    for (int i = 0; i < 5 && !weapons.CurrentWeapon()->hasScope(); ++i) weapons.NextWeapon();
    ASSERT_TRUE(weapons.CurrentWeapon()->hasScope());
  };
  auto restored = [&](const char* way) {
    EXPECT_EQ(camera.fieldOfView, 55.0f) << way;
    EXPECT_EQ(look->lookScale, 1.0f) << way;
    EXPECT_EQ(look->sensitivity, 3.3f) << way;
    EXPECT_FALSE(scope.scoped) << way;
  };
  // Counts the view weapons whose model exists and is switched on. Adding the condition
  // contributes 1 for each and 0 for a missing model.
  auto weaponsShown = [&] {
    int shown = 0;
    for (ViewWeapon* v : pc->weaponObj->GetComponentsInChildren<ViewWeapon>(true)) shown += v->model && v->model->activeSelf();
    return shown;
  };
  sniper();
  Input::SetButton("aim", true);
  frames(3);
  EXPECT_LT(camera.fieldOfView, 55.0f) << "eased in";
  EXPECT_FALSE(scope.scoped);
  seconds(0.5f);
  float zoom = weapons.CurrentWeapon()->scopeZoom;
  // The zoom divides the tangent of the half angle, not the angle. At a zoom of 4, 55 degrees
  // would become about 14.8 and not 13.75, which makes things look exactly 4 times as large.
  EXPECT_NEAR(std::tan(camera.fieldOfView * 0.5f * kDeg2Rad), std::tan(27.5f * kDeg2Rad) / zoom, 1e-5f);
  // The sensitivity field keeps its 3.3 and a separate scale does the slowing, so a setting
  // changed by the player is not mixed up with the zoom.
  EXPECT_FLOAT_EQ(look->effectiveSensitivity(), 3.3f / zoom);
  EXPECT_TRUE(scope.scoped);
  EXPECT_EQ(weaponsShown(), 0) << "the scope covers the view";
  float yaw = look->yaw;
  Input::SetAxis("Mouse X", 1.0f);
  frames(1);
  Input::SetAxis("Mouse X", 0.0f);
  EXPECT_NEAR(look->yaw - yaw, 3.3f / zoom, 1e-4f);

  float zoomed = camera.fieldOfView;
  Input::SetButton("aim", false);
  frames(3);
  EXPECT_GT(camera.fieldOfView, zoomed);
  EXPECT_LT(camera.fieldOfView, 55.0f) << "eased out";
  seconds(0.5f);
  restored("letting go of the aim");
  EXPECT_GT(weaponsShown(), 0);

  Input::SetButton("aim", true);
  seconds(0.5f);
  // Makes room in the magazine so that there is something to reload. The aim stays held
  // throughout, which is why the scope comes back by itself once the reload is over.
  weapons.CurrentWeapon()->magazine = 1;
  Input::SetButton("reload", true);
  frames(1);
  Input::SetButton("reload", false);
  seconds(0.5f);
  restored("a reload");
  seconds(weapons.CurrentWeapon()->reloadTime);
  EXPECT_TRUE(scope.scoped) << "back to the scope once loaded";

  frames(1);
  // Goes back to no zoom and in again, so that six frames end part of the way. The two assertions
  // stop the test if a changed easing speed no longer leaves it there.
  Input::SetButton("aim", false);
  seconds(0.5f);
  Input::SetButton("aim", true);
  frames(6);  // half way in
  ASSERT_GT(scope.amount, 0.2f);
  ASSERT_LT(scope.amount, 0.8f);
  Input::SetButton("switch-weapon", true);
  frames(1);
  Input::SetButton("switch-weapon", false);
  // One frame after the press: a switch has to restore the values at once, without the easing that
  // follows letting go.
  restored("switching weapons half zoomed in");
  seconds(0.5f);
  restored("holding the aim with a weapon without a scope");

  // Aim is still held from before, so reaching the rifle again is enough to zoom in.
  sniper();
  seconds(0.5f);
  ASSERT_TRUE(scope.scoped);
  toggle(0.05f);
  restored("going to third person");
  seconds(1.0f);
  restored("aiming in third person");
  toggle(0.05f);
  // Long enough for the return to first person and for the zoom that the held aim starts after it.
  seconds(1.5f);
  ASSERT_FALSE(view->thirdPersonActive);
  EXPECT_TRUE(scope.scoped) << "back in first person, still aiming";

  pc->ApplyDamage(1000.0f);
  frames(1);
  restored("dying");
}
