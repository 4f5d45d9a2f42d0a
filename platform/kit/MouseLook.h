#pragma once
// The kit's mouse look on the camera rig: yaw and pitch from the look axes, weapon recoil that
// settles back, and the state the camera controller reads and writes (stored rotations, the
// third-person and idle-orbit flags, the last time the view was moved).
#include "platform/engine/Engine.h"

namespace sh {

class InputMapping;

class MouseLook : public Component {
 public:
  float sensitivity = 4.0f;      // degrees per unit of look axis
  float minimumPitch = -85.0f;
  float maximumPitch = 85.0f;
  float recoilReturnSpeed = 8.0f;  // share of the recoil that settles per second
  float lookScale = 1.0f;        // slowing of the look while the view is zoomed (1: none)

  float yaw = 0.0f;             // degrees about the world up axis
  float pitch = 0.0f;           // degrees, positive looks up
  float recoilX = 0.0f;         // horizontal recoil, degrees
  float recoilY = 0.0f;         // vertical recoil, degrees
  float horizontalDelta = 0.0f; // yaw change of this frame
  Quat xQuat{1, 0, 0, 0};       // stored rotation about x (pitch)
  Quat yQuat{1, 0, 0, 0};       // stored rotation about y (yaw)
  Quat originalRotation{1, 0, 0, 0};
  bool thirdPerson = false;     // the camera controller places the rig itself
  bool idleOrbit = false;       // the view orbits an idle player
  float lastMovedTime = 0.0f;   // game time the look axes last moved the view

  Ref<InputMapping> input;      // the player's controls (the look axes are read directly without)

  void Start() override;
  void Update() override;
  // A kick from a shot: up by `vertical`, sideways by `horizontal` degrees.
  void AddRecoil(float vertical, float horizontal);
  // Degrees of turn per unit of look axis, as the view turns now.
  float effectiveSensitivity() const { return sensitivity * lookScale; }
  // The view's rotation from yaw, pitch and recoil.
  Quat viewRotation() const;
};

}  // namespace sh
