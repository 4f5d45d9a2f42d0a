/*
 * Works out where the player's view sits and how it is turned. Start finds the components; Update
 * then runs viewStep while time moves, and landingDip after it. viewStep reads the toggle button,
 * smooths the player's position into camPos and gives it to thirdPersonFrame or firstPersonFrame.
 * thirdPersonActive is the mode asked for and tpState the mode already set up: when they differ,
 * thirdPersonSetUp or returnToFirstPerson runs once before the frame is placed. Distances and
 * angles carry over between frames, so steps build on the last result.
 */
#include "player/CameraControl.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Renderer.h"
#include "platform/kit/AimingRig.h"
#include "platform/kit/GunSway.h"
#include "platform/kit/InputMapping.h"
#include "platform/kit/MouseLook.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/PlayerMovement.h"
#include "platform/kit/PlayerWeapons.h"
#include "platform/kit/ViewLink.h"
#include "platform/kit/VisibleBody.h"
#include "platform/kit/WorldRecenter.h"
#include "platform/touch/TouchControls.h"

namespace sh {
namespace {
constexpr float kHoldTime = 0.2f;        // a toggle held longer than this orbits instead of switching
constexpr float kTeleportSettle = 0.75f; // after a teleport the view follows without lag this long
constexpr float kLandingFall = 1.25f;    // a fall shorter than this lands without leaving the ground

// A distance small enough that the shoulder offset's share of the direction would blow up.
constexpr float kNearZero = 1e-4f;

float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

// Clamping that stays defined when the limits are crossed (a scene or the console set them so):
// below the lower limit gives the lower, above the upper gives the upper.
float clampTo(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

// fmod keeps the sign, so 725 becomes 5 and -370 becomes -10 before the limits apply; a negative
// angle is not turned into its positive equivalent.
float CameraControl::ClampAngle(float angle, float min, float max) {
  return clampTo(std::fmod(angle, 360.0f), min, max);
}

CameraControl* CameraControl::main() {
  GameObject* cam = ViewLink::mainCamera();
  return cam ? cam->GetComponent<CameraControl>() : nullptr;
}

void CameraControl::AddShakeClips(Animation& clips) {
  constexpr float kHurtLength = 0.35f;
  AnimationState& hurt = clips.AddClip("hurt", kHurtLength, WrapMode::Once);
  // The callback may be sampled after this component has gone, so it holds a Ref and tests it on
  // each call instead of capturing this.
  Ref<CameraControl> self = this;
  // A flinch: a quick wobble that dies away over the clip.
  hurt.onSample = [self](float t) {
    CameraControl* v = self.get();
    if (!v) return;
    // Three swings a second over 0.35 s make about one full swing. Halfway through, fade is 0.5
    // and the roll can reach at most 0.6. The absolute value below keeps the pitch to one side.
    float fade = std::max(0.0f, 1.0f - t / kHurtLength);
    float wobble = std::sin(t * 6.2831853f * 3.0f);
    v->CameraRollAmt = 1.2f * fade * wobble;
    v->CameraPitchAmt = -0.8f * fade * std::fabs(wobble);
    v->CameraYawAmt = 0.5f * fade * std::cos(t * 6.2831853f * 3.0f);
  };
}

void CameraControl::Start() {
  wireReferences();
  zoomDistance = 0.0f;
  currentDistance = 0.0f;
  offsetAmt = offset;
}

void CameraControl::wireReferences() {
  myTransform = &transform();
  GameObject* main = ViewLink::mainCamera();
  if (main) {
    mainCameraTransform = &main->transform();
    CameraControl* mainControl = main->GetComponent<CameraControl>();
    if (mainControl && mainControl != this && mainControl->playerObj) playerObj = mainControl->playerObj;
  }
  if (Transform* rig = transform().parent()) MouseLookComponent = rig->gameObject().GetComponent<MouseLook>();
  if (playerObj) {
    playerObjTransform = &playerObj->transform();
    FPSPlayerComponent = playerObj->GetComponent<PlayerCharacter>();
    FPSWalkerComponent = playerObj->GetComponent<PlayerMovement>();
    IronsightsComponent = playerObj->GetComponent<AimingRig>();
    InputComponent = playerObj->GetComponent<InputMapping>();
    WorldRecenterComponent = playerObj->GetComponent<WorldRecenter>();
  }
  if (FPSPlayerComponent) weaponObj = FPSPlayerComponent->weaponObj;
  if (weaponObj) GunSwayComponent = weaponObj->GetComponent<GunSway>();
  if (FPSWalkerComponent && FPSWalkerComponent->visibleBody)
    VisibleBodyComponent = FPSWalkerComponent->visibleBody->GetComponent<VisibleBody>();
  AnimationComponent = GetComponent<Animation>();
}

namespace {
std::string nameOf(const Ref<GameObject>& g) { return g ? g->name() : std::string(); }
GameObject* objectNamed(const std::string& name) {
  if (name.empty()) return nullptr;
  GameObject* g = GameObject::Find(name);
  // Throwing before the setters assign anything leaves the old references in place when a name is
  // unknown.
  if (!g) throw std::invalid_argument("no object named '" + name + "'");
  return g;
}
}  // namespace

std::string CameraControl::playerObjName() const { return nameOf(playerObj); }

void CameraControl::setPlayerObjName(std::string name) {
  playerObj = objectNamed(name);
  // wireReferences fills these only when it finds a player or an owner for them and does not clear
  // them first, so without this reset an empty name would leave the old player's components
  // attached.
  playerObjTransform = nullptr;
  FPSPlayerComponent = nullptr;
  FPSWalkerComponent = nullptr;
  IronsightsComponent = nullptr;
  InputComponent = nullptr;
  WorldRecenterComponent = nullptr;
  weaponObj = nullptr;
  GunSwayComponent = nullptr;
  VisibleBodyComponent = nullptr;
  wireReferences();
  missingLogged_ = false;  // a new set-up that is still incomplete is told again
}

std::string CameraControl::weaponObjName() const { return nameOf(weaponObj); }

void CameraControl::setWeaponObjName(std::string name) {
  weaponObj = objectNamed(name);
  GunSwayComponent = weaponObj ? weaponObj->GetComponent<GunSway>() : nullptr;
}

// Names only the first gap found and logs it once, not every frame. The aiming rig, input, gun
// sway, visible body and recenter components may be absent: they are tested where they are used.
bool CameraControl::wired() {
  const char* missing = nullptr;
  if (!playerObj) missing = "no player object";
  else if (!FPSPlayerComponent) missing = "the player object has no player component";
  else if (!FPSWalkerComponent) missing = "the player object has no movement component";
  else if (!MouseLookComponent) missing = "the camera's parent has no mouse look";
  else if (!mainCameraTransform) missing = "the scene has no main camera";
  if (!missing) return true;
  if (!missingLogged_) Log::Write("CameraControl on " + gameObject().name() + ": " + missing + "; the view stays where it is");
  missingLogged_ = true;
  return false;
}

void CameraControl::Update() {
  if (!wired()) return;
  float now = Time::time(), dt = Time::deltaTime(), sdt = Time::smoothDeltaTime(), scale = Time::timeScale();
  // A pause or an empty frame skips the view step, which divides by the time scale and would get
  // no usable turn rate at 0.
  if (scale > 0.0f && dt > 0.0f && sdt > 0.0f && now > 0.0f) viewStep(now, dt, sdt, scale);
  landingDip(now, dt);
}

// The usual parent is none for a player that sits at the scene root, and rigRoot otherwise. Under
// another parent viewStep moves the lag towards 0.01 s, so the view stays close to the player.
bool CameraControl::playerAtNormalPlace() const {
  Transform* parent = playerObjTransform->parent();
  if (FPSPlayerComponent->sitsAtSceneRoot) return parent == nullptr;
  return parent != nullptr && FPSWalkerComponent->rigRoot == parent;
}

void CameraControl::viewStep(float now, float dt, float sdt, float timeScale) {
  const InputMapping* in = InputComponent.get();
  if (allowThirdPerson && in) {
    if (in->toggleCameraPress) {
      // Take a press in third person at 10.0: released at 10.1 it is a tap and starts tpSwitching;
      // still held after 10.2 it sets rotating, and its release switches nothing. tpPressState
      // marks a press as dealt with, so the release of the press that entered third person does
      // not lead straight back out.
      tpPressTime = now;
      tpPressState = false;
      if (!thirdPersonActive) {  // first person switches on the press itself
        tpPressState = true;
        thirdPersonActive = true;
      }
    }
    if (in->toggleCameraHold) {
      if (now > tpPressTime + kHoldTime) rotating = true;
    } else {
      if (now < tpPressTime + kHoldTime && !tpPressState) {  // a tap that began in third person
        if (!thirdPersonActive) thirdPersonActive = true;
        else if (!tpSwitching) tpSwitching = true;
      }
      rotating = false;
      if (idleRotating) rotated = false;
      tpPressState = true;
    }
  }

  // The shake amounts are added every first-person frame, so the last sample of a finished clip
  // would otherwise keep turning the view.
  if (!AnimationComponent || !AnimationComponent->isPlaying()) CameraYawAmt = CameraPitchAmt = CameraRollAmt = 0.0f;

  const Transform& player = *playerObjTransform;
  Vec3 playerPos = player.position();
  targetPos = thirdPersonActive ? playerPos : playerPos + player.right() * FPSWalkerComponent->leanPos;

  float smoothTime;
  // The recenter runs in LateUpdate, so it is first seen here on the next frame. Scaling by the
  // time scale makes the window 0.1 s of real time: at half speed it is 0.05 s on the game clock.
  if (WorldRecenterComponent && now < WorldRecenterComponent->lastRecenterTime + timeScale * 0.1f) {
    tempLerpPos = playerPos;  // the world has just moved under the view: no lag
    smoothTime = lerpSpeedAmt;
  } else if (now < movingTime + kTeleportSettle) {
    smoothTime = lerpSpeedAmt = 0.0f;
  } else {
    // A teleport sets the lag to 0, and from there it grows by dt each frame: a camSmoothSpeed of
    // 0.1 is reached 0.1 s after the settling ends, without a jerk.
    lerpSpeedAmt = moveTowards(lerpSpeedAmt, playerAtNormalPlace() ? camSmoothSpeed : 0.01f, dt);
    smoothTime = lerpSpeedAmt;
  }
  if (smoothTime > 0.0f) {
    tempLerpPos = smoothDamp(tempLerpPos, targetPos, dampVel, smoothTime, sdt);
  } else {  // no smoothing time is no lag at all, not the damper's near miss
    tempLerpPos = targetPos;
    dampVel = Vec3(0);
  }
  if (!isFinite(tempLerpPos) || !isFinite(dampVel)) {
    // A non-finite tuning value must not leave the view lost for good.
    tempLerpPos = targetPos;
    dampVel = Vec3(0);
  }

  // The bob offsets go on after the smoothing and are not stored in tempLerpPos, so the damper
  // neither flattens them nor builds them up.
  camPos = thirdPersonActive ? tempLerpPos
                             : tempLerpPos + player.right() * finiteOrZero(dampOriginX) + Vec3(0, finiteOrZero(dampOriginY), 0);

  if (thirdPersonActive) {
    if (!tpState) thirdPersonSetUp(now);
    thirdPersonFrame(now, dt, sdt, timeScale);
  } else {
    if (tpState) returnToFirstPerson(now);
    firstPersonFrame(dt);
  }
}

void CameraControl::thirdPersonSetUp(float now) {
  MouseLook& look = *MouseLookComponent;
  const Transform& rig = look.transform();
  look.lastMovedTime = now;
  look.yaw = rig.eulerAngles().y;
  camRotation = rig.rotation();
  currentDistance = 0.0f;
  zoomDistance = maxZoom * 0.5f;
  smoothedDistance = tpModeSwitchZoomDist - (FPSWalkerComponent->sprintActive ? 1.0f : 0.2f);
  if (GunSwayComponent) GunSwayComponent->setEnabled(false);
  tpState = true;
}

void CameraControl::thirdPersonFrame(float now, float dt, float sdt, float timeScale) {
  MouseLook& look = *MouseLookComponent;
  Transform& rig = look.transform();
  Transform& mainCam = *mainCameraTransform;
  const Transform& player = *playerObjTransform;
  const PlayerMovement& walker = *FPSWalkerComponent;

  if (weaponObj) weaponObj->transform().setRotation(mainCam.rotation());
  look.thirdPerson = true;

  horizontal = look.yaw;
  // Recoil is folded into the pitch here, which is why returnToFirstPerson clears it when it
  // copies vertical back.
  vertical = ClampAngle(look.pitch + look.recoilY, verticalMin, verticalMax);
  horizontal = ClampAngle(horizontal, -360.0f, 360.0f);

  smoothedDistance = lerp(smoothedDistance, zoomDistance, sdt * 9.0f);
  targetPos2 = camPos + player.up() * offsetAmt.y * 1.25f;
  // Divided by the time scale so that the turn keeps its pace in real time in slow motion.
  camRotation = slerp(camRotation, euler(-vertical, horizontal, 0.0f), sdt * 0.35f * 60.0f / timeScale);
  // The sideways part is divided by the distance because the placing multiplies by it again: an
  // offset of 0.5 at distance 2.5 gives 0.2, and 0.2 times 2.5 is 0.5. An obstacle that shortens
  // the total shrinks the shift with it. Near zero the last direction is kept.
  if (std::fabs(smoothedDistance) > kNearZero)
    direction = camRotation * (vec::back - Vec3(offsetAmt.x / smoothedDistance, 0.0f, 0.0f));

  // Leaving third person moves in until smoothedDistance is less than 0.2 beyond the switching
  // distance; the margin is needed because easing only approaches its goal. tpState stays true, so
  // returnToFirstPerson runs on the next viewStep, and this frame still places the camera, at zero
  // distance.
  if (tpSwitching) {
    offsetAmt.x = lerp(offsetAmt.x, 0.0f, sdt * 6.0f);
    offsetAmt.y = lerp(offsetAmt.y, fpZoomHeadHeight, sdt * 6.0f);
    zoomDistance = tpModeSwitchZoomDist;
    currentDistance = smoothDamp(currentDistance, 0.0f, distanceVelocity, 0.075f, dt);
    if (smoothedDistance < tpModeSwitchZoomDist + 0.2f) {
      smoothedDistance = targetDistance = currentDistance = zoomDistance = 0.0f;
      targetPos2 = camPos + player.up() * offsetAmt.y * (walker.capsuleHeight * 0.5f);
      thirdPersonActive = false;
      tpSwitching = false;
    }
  } else {
    // A target of -2.5 caps currentDistance at -2.0 in the same frame, and the damper covers the
    // last half unit. When the way clears, the target returns to 0 and the damper lets the camera
    // drift out.
    targetDistance = AdjustLineOfSight(targetPos2, direction);
    // In front of a new obstacle at once, back out from it gently.
    currentDistance = std::min(targetDistance + 0.5f,
                               smoothDamp(currentDistance, targetDistance, distanceVelocity, 0.15f, dt));
    offsetAmt.x = lerp(offsetAmt.x, offset.x, sdt * 6.0f);
    offsetAmt.y = lerp(offsetAmt.y, offset.y, sdt * 6.0f);
    float scroll = finiteOrZero(TouchControls::GetAxis("Mouse Scroll Wheel"));
    zoomDistance = clampTo(zoomDistance + scroll * -5.0f, minZoom, maxZoom);
  }

  const InputMapping* in = InputComponent.get();
  bool moveInput = in && (in->moveX != 0.0f || in->moveY != 0.0f);
  bool acting = in && (in->fireHold || in->grenadeHold);
  const PlayerWeapons* weapons = FPSPlayerComponent->weapons();
  bool throwing = weapons && weapons->offhandThrowActive();
  Transform* placed;
  if (!rotating && (moveInput || acting || throwing || FPSPlayerComponent->zoomed)) {
    // The view follows the aim: the rig carries the camera and turns the player.
    if (!angleState) {
      // angleState limits this block to the frame of the change. If the player moved during an
      // orbit, the look takes the rig's heading, not the orbit's. The main camera then goes back
      // to the rig's pose, since the orbit had moved it separately.
      if (rotated) {
        look.yaw = rig.eulerAngles().y;
        rotated = false;
      }
      mainCam.setPositionAndRotation(rig.position(), rig.rotation());
      if (VisibleBodyComponent) VisibleBodyComponent->camModeSwitchTime = now;
      angleState = true;
    }
    idleRotating = false;
    look.idleOrbit = false;
    rig.setRotation(camRotation);
    placed = &rig;
  } else {
    // Idle or free orbit: the camera circles on its own, the rig keeps the player's heading.
    if (angleState) {
      rig.setRotation(mainCam.rotation());
      angleState = false;
    }
    if (rotating && moveInput) {
      rotated = true;
      idleRotating = false;
    } else {
      idleRotating = true;
    }
    look.idleOrbit = true;
    mainCam.setRotation(camRotation);
    placed = &mainCam;
  }
  placed->setPosition(camPos + direction * (currentDistance + smoothedDistance) + player.up() * offsetAmt.y);

  if (!walker.moving && IronsightsComponent) IronsightsComponent->sideOffset = IronsightsComponent->raiseOffset = 0.0f;
}

void CameraControl::returnToFirstPerson(float now) {
  MouseLook& look = *MouseLookComponent;
  Transform& rig = look.transform();
  look.lastMovedTime = now;
  look.setEnabled(false);
  // Third person may have turned only the camera, so the rig is given the last view angles. The
  // look's own yaw and pitch are set to match below, or its next turn would start from an old
  // heading.
  rig.setRotation(euler(-vertical, horizontal, 0.0f));
  mainCameraTransform->setRotation(rig.rotation());
  look.setEnabled(true);
  look.yaw = horizontal;
  look.pitch = vertical;
  look.horizontalDelta = 0.0f;
  // vertical already contains recoilY, so keeping it would count the recoil twice.
  look.recoilX = look.recoilY = 0.0f;
  look.xQuat = look.yQuat = look.originalRotation = kIdentity;
  if (GunSwayComponent) {
    GunSwayComponent->setEnabled(true);
    GunSwayComponent->localRaise = GunSwayComponent->localSide = 0.0f;
  }
  if (VisibleBodyComponent) {
    VisibleBodyComponent->fpBodyEnabled = true;
    VisibleBodyComponent->bodyShadowMode = static_cast<int>(ShadowCastingMode::ShadowsOnly);
    VisibleBodyComponent->weaponShadowMode = static_cast<int>(ShadowCastingMode::ShadowsOnly);
  }
  tpState = false;
}

void CameraControl::firstPersonFrame(float dt) {
  MouseLook& look = *MouseLookComponent;
  Transform& mainCam = *mainCameraTransform;
  const PlayerMovement& walker = *FPSWalkerComponent;
  look.transform().setPosition(camPos);
  mainCam.setPosition(camPos);
  look.thirdPerson = false;

  const AimingRig* aim = IronsightsComponent.get();
  if (Time::timeSinceLevelLoad() < 1.0f) returnSpeedAmt = 32.0f;  // settle the view at once after a load
  else if (aim) returnSpeedAmt = viewUnderwater ? aim->swimRollReturnSpeed : aim->rollReturnSpeed;

  float scale = Time::timeScale();
  if (walker.sprintActive) {
    rollAmt = aim ? aim->sprintStrafeRoll : 0.0f;
    // Slow motion strengthens the look roll: at a time scale of 0.5 slowMoLookRoll is multiplied
    // by -500 in a sprint and by -250 in a walk above water. At full speed a sprint has none.
    lookRollAmt = aim ? (1.0f - scale) * -1000.0f * aim->slowMoLookRoll : 0.0f;
  } else {
    rollAmt = aim ? aim->walkStrafeRoll : 0.0f;
    if (!aim) lookRollAmt = 0.0f;
    else if (viewUnderwater) lookRollAmt = -100.0f * aim->swimLookRoll;
    else if (scale < 1.0f) lookRollAmt = (1.0f - scale) * -500.0f * aim->slowMoLookRoll;
    else lookRollAmt = -100.0f * aim->lookRoll;
  }

  Transform& own = *myTransform;
  own.setLocalRotation(slerp(own.localRotation(), kIdentity, dt * returnSpeedAmt));
  Vec3 e = mainCam.localEulerAngles();
  // Scaling the pushes by the same factor as the return above makes the settled roll independent
  // of the frame rate. With this component on the main camera, a steady leanAmt of 2 settles near
  // -6 degrees, where the 6 times push that is eased away equals the 3 times 2 times push that is
  // added.
  float push = dt * returnSpeedAmt;
  float side = aim ? aim->sideOffset : 0.0f;
  tempCamAngles = euler(e.x - bobAngles.x + CameraPitchAmt * dt * 75.0f,
                        e.y + bobAngles.y + CameraYawAmt * dt * 75.0f,
                        e.z - bobAngles.z + CameraRollAmt * dt * 75.0f - 3.0f * walker.leanAmt * push -
                            walker.inputX * rollAmt * push - side * lookRollAmt * push);
  // Bad values from the console or a clip leave the view as it was.
  if (std::isfinite(tempCamAngles.w) && std::isfinite(tempCamAngles.x) && std::isfinite(tempCamAngles.y) &&
      std::isfinite(tempCamAngles.z))
    own.setLocalRotation(tempCamAngles);
}

// landState is true while the player counts as grounded, and its change to true starts the clock
// of the dip. Leaving the ground within landTime does not clear it, so a quick hop cannot restart
// a dip in progress.
void CameraControl::landingDip(float now, float dt) {
  const PlayerMovement& walker = *FPSWalkerComponent;
  landElapsedTime = now - landStartTime;
  if (walker.fallingDistance < kLandingFall && !walker.jumping) {
    if (!landState) {
      landStartTime = now;
      landState = true;
    }
  } else if (landState && landElapsedTime >= landTime) {
    landState = false;  // in the air long enough: the next landing dips again
  }
  // Falls for the first half and rises for the second: landTime 0.4 with landAmt 1 reaches about
  // -0.2 and comes back near 0. Frame steps rarely split evenly, so the value is then set to 0 and
  // no remainder builds up.
  if (landElapsedTime < landTime) landValue += (landElapsedTime <= landTime * 0.5f ? -landAmt : landAmt) * dt;
  else landValue = 0.0f;
  gunDown = landValue / (FPSPlayerComponent->zoomed ? 192.0f : 96.0f);
  if (IronsightsComponent) IronsightsComponent->jumpOffset = now > movingTime + kTeleportSettle ? gunDown : 0.0f;
}

// Gives a correction to the distance, not a distance: with zoomDistance 4, no padding and a hit at
// 1.5 it returns -2.5, and 4 - 2.5 leaves the camera 1.5 back. A clear path gives 0.
float CameraControl::AdjustLineOfSight(const Vec3& target, const Vec3& dir) const {
  RaycastHit hit;
  if (Physics::SphereCast(target, sphereSizeTpCol, dir, &hit, zoomDistance, clipMask))
    return hit.distance - zoomDistance + rayTestPadding;
  return 0.0f;
}

SH_REFLECT(CameraControl) {
  cls.order(10);  // after the kit's input, look, movement and bob have run this frame
  // Set by object name through a setter so that the components are looked up again, which a bare
  // field would skip.
  cls.property("playerObj", &CameraControl::playerObjName, &CameraControl::setPlayerObjName);
  cls.property("weaponObj", &CameraControl::weaponObjName, &CameraControl::setWeaponObjName);
  cls.field("CameraYawAmt", &CameraControl::CameraYawAmt);
  cls.field("CameraPitchAmt", &CameraControl::CameraPitchAmt);
  cls.field("CameraRollAmt", &CameraControl::CameraRollAmt);
  cls.field("bobAngles", &CameraControl::bobAngles);
  cls.field("returnSpeedAmt", &CameraControl::returnSpeedAmt);
  cls.field("landState", &CameraControl::landState);
  cls.field("landStartTime", &CameraControl::landStartTime);
  cls.field("landElapsedTime", &CameraControl::landElapsedTime);
  cls.field("landTime", &CameraControl::landTime);
  cls.field("landAmt", &CameraControl::landAmt);
  cls.field("landValue", &CameraControl::landValue);
  cls.field("gunDown", &CameraControl::gunDown);
  cls.field("dampOriginX", &CameraControl::dampOriginX);
  cls.field("dampOriginY", &CameraControl::dampOriginY);
  cls.field("allowThirdPerson", &CameraControl::allowThirdPerson);
  cls.field("dampVel", &CameraControl::dampVel);
  cls.field("camSmoothSpeed", &CameraControl::camSmoothSpeed);
  cls.field("lerpSpeedAmt", &CameraControl::lerpSpeedAmt);
  cls.field("movingTime", &CameraControl::movingTime);
  cls.field("targetPos", &CameraControl::targetPos);
  cls.field("targetPos2", &CameraControl::targetPos2);
  cls.field("camPos", &CameraControl::camPos);
  cls.field("tempLerpPos", &CameraControl::tempLerpPos);
  cls.field("rollAmt", &CameraControl::rollAmt);
  cls.field("lookRollAmt", &CameraControl::lookRollAmt);
  cls.property("offset", &CameraControl::offsetValue, &CameraControl::setOffsetValue);
  cls.property("offsetAmt", &CameraControl::offsetAmtValue, &CameraControl::setOffsetAmtValue);
  cls.field("minZoom", &CameraControl::minZoom);
  cls.field("maxZoom", &CameraControl::maxZoom);
  cls.field("vertical", &CameraControl::vertical);
  cls.field("horizontal", &CameraControl::horizontal);
  cls.field("verticalMin", &CameraControl::verticalMin);
  cls.field("verticalMax", &CameraControl::verticalMax);
  cls.field("angleState", &CameraControl::angleState);
  cls.field("tpState", &CameraControl::tpState);
  cls.field("thirdPersonActive", &CameraControl::thirdPersonActive);
  cls.field("tpPressTime", &CameraControl::tpPressTime);
  cls.field("tpPressState", &CameraControl::tpPressState);
  cls.field("rotating", &CameraControl::rotating);
  cls.field("idleRotating", &CameraControl::idleRotating);
  cls.field("rotated", &CameraControl::rotated);
  cls.field("zoomDistance", &CameraControl::zoomDistance);
  cls.field("sphereSizeTpCol", &CameraControl::sphereSizeTpCol);
  cls.field("rayTestPadding", &CameraControl::rayTestPadding);
  cls.field("smoothedDistance", &CameraControl::smoothedDistance);
  cls.field("targetDistance", &CameraControl::targetDistance);
  cls.field("currentDistance", &CameraControl::currentDistance);
  cls.field("direction", &CameraControl::direction);
  cls.field("tpSwitching", &CameraControl::tpSwitching);
  cls.field("fpZoomHeadHeight", &CameraControl::fpZoomHeadHeight);
  cls.field("tpModeSwitchZoomDist", &CameraControl::tpModeSwitchZoomDist);
  cls.field("distanceVelocity", &CameraControl::distanceVelocity);
  cls.field("viewUnderwater", &CameraControl::viewUnderwater);
  cls.property("clipMask", &CameraControl::clipMaskValue, &CameraControl::setClipMaskValue);
}

}  // namespace sh
