#pragma once
// The player's view, on the gameplay scene's main camera. First person: the view follows the
// player's body with a little positional lag, view bob, strafe, lean and look roll and clip-driven
// shakes. Third person: an orbit behind the shoulder with zoom, pulled in before whatever stands
// between the player and the view, entered and left with the camera toggle (a tap switches, a
// hold orbits freely). A landing dip lowers the view's weapon after a fall.
//
// Other components find the player and its weapon here (`playerObj`, `weaponObj`) and read and
// write the view's shared state by field name (the kit's bob, teleport and water zone).
#include <string>

#include "platform/engine/Engine.h"

namespace sh {

class AimingRig;
class Animation;
class GunSway;
class InputMapping;
class MouseLook;
class PlayerCharacter;
class PlayerMovement;
class VisibleBody;
class WorldRecenter;

class CameraControl : public Component {
 public:
  // Scene references, wired at start from `playerObj` and the camera's own rig.
  Ref<GameObject> playerObj;
  Ref<GameObject> weaponObj;
  Ref<Transform> myTransform;
  Ref<PlayerMovement> FPSWalkerComponent;
  Ref<AimingRig> IronsightsComponent;
  Ref<MouseLook> MouseLookComponent;
  Ref<WorldRecenter> WorldRecenterComponent;  // optional
  Ref<VisibleBody> VisibleBodyComponent;
  Ref<PlayerCharacter> FPSPlayerComponent;
  Ref<InputMapping> InputComponent;
  Ref<GunSway> GunSwayComponent;
  Ref<Animation> AnimationComponent;

  // Shake rates, driven by the camera's clips (zeroed while none plays).
  float CameraYawAmt = 0.0f;
  float CameraPitchAmt = 0.0f;
  float CameraRollAmt = 0.0f;
  Vec3 bobAngles{0, 0, 0};  // written by the kit's vertical bob
  Quat tempCamAngles{1, 0, 0, 0};
  float returnSpeedAmt = 4.0f;

  // Landing dip.
  bool landState = false;
  float landStartTime = 0.0f;
  float landElapsedTime = 0.0f;
  float landTime = 0.35f;
  float landAmt = 20.0f;
  float landValue = 0.0f;
  float gunDown = 0.0f;

  float dampOriginX = 0.0f;  // written by the kit's horizontal bob
  float dampOriginY = 0.0f;  // written by the kit's vertical bob
  bool allowThirdPerson = true;

  // Position smoothing.
  Vec3 dampVel{0, 0, 0};
  float camSmoothSpeed = 0.075f;
  float lerpSpeedAmt = 0.0f;
  Ref<Transform> playerObjTransform;
  Ref<Transform> mainCameraTransform;
  float movingTime = 0.0f;  // written by the kit when it teleports the player
  Vec3 targetPos{1, 1, 1};
  Vec3 targetPos2{0, 0, 0};
  Vec3 camPos{0, 0, 0};
  Vec3 tempLerpPos{1, 1, 1};
  float rollAmt = 0.0f;
  float lookRollAmt = 0.0f;

  // Third person.
  Vec2 offset{0, 0};  // shoulder offset: x sideways, y up
  Vec2 offsetAmt{0, 0};
  float minZoom = 1.45f;
  float maxZoom = 10.0f;
  float vertical = 0.0f;
  float horizontal = 0.0f;
  float verticalMin = -25.0f;
  float verticalMax = 85.0f;
  bool angleState = false;
  bool tpState = false;
  bool thirdPersonActive = false;
  float tpPressTime = 0.0f;
  bool tpPressState = true;
  bool rotating = false;
  bool idleRotating = false;
  bool rotated = false;
  float zoomDistance = 0.0f;
  float sphereSizeTpCol = 0.3f;
  float rayTestPadding = -0.5f;
  float smoothedDistance = 0.0f;
  float targetDistance = 0.0f;
  float currentDistance = 0.0f;
  Vec3 direction{0, 0, 0};
  Quat camRotation{1, 0, 0, 0};
  bool tpSwitching = false;
  float fpZoomHeadHeight = 1.27f;
  float tpModeSwitchZoomDist = 0.65f;
  float distanceVelocity = 0.0f;
  bool viewUnderwater = false;  // written by the kit's water zone
  unsigned clipMask = 0;        // layers that block the third-person view

  void Start() override;
  void Update() override;

  // The angle reduced modulo 360 (the remainder keeps the angle's sign), then clamped.
  static float ClampAngle(float angle, float min, float max);
  // Sweeps a sphere of `sphereSizeTpCol` from `target` along `direction` up to `zoomDistance`
  // against `clipMask`: the (negative) correction that keeps the view in front of what it hits,
  // or 0 when nothing is in the way.
  float AdjustLineOfSight(const Vec3& target, const Vec3& direction) const;

  // The main camera's CameraControl, or nullptr.
  static CameraControl* main();
  // The view's shake clips on the camera's clip player ("hurt": the kit plays it when the player
  // takes damage); while one plays it drives the shake rates.
  void AddShakeClips(Animation& clips);

  // Reflection accessors: the player and weapon objects by name ("" for none; setting the player
  // wires its components again), the 2-vectors and the mask.
  std::string playerObjName() const;
  void setPlayerObjName(std::string name);
  std::string weaponObjName() const;
  void setWeaponObjName(std::string name);
  Vec3 offsetValue() const { return Vec3(offset.x, offset.y, 0); }
  void setOffsetValue(Vec3 v) { offset = Vec2(v.x, v.y); }
  Vec3 offsetAmtValue() const { return Vec3(offsetAmt.x, offsetAmt.y, 0); }
  void setOffsetAmtValue(Vec3 v) { offsetAmt = Vec2(v.x, v.y); }
  int clipMaskValue() const { return static_cast<int>(clipMask); }
  void setClipMaskValue(int v) { clipMask = static_cast<unsigned>(v); }

 private:
  // The references the view cannot do without are there (logs once when they are not).
  bool wired();
  void wireReferences();
  void viewStep(float now, float dt, float sdt, float timeScale);
  void thirdPersonSetUp(float now);
  void thirdPersonFrame(float now, float dt, float sdt, float timeScale);
  void returnToFirstPerson(float now);
  void firstPersonFrame(float dt);
  void landingDip(float now, float dt);
  bool playerAtNormalPlace() const;
  bool missingLogged_ = false;
};

}  // namespace sh
