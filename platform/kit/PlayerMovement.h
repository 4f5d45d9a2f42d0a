#pragma once
// The kit's movement component on the player's character capsule: walking, sprinting, crouching,
// lying prone, jumping and leaning, and the posture state other components read (NPC perception,
// the camera, the view bob).
#include "platform/engine/Engine.h"

namespace sh {

class InputMapping;
class MouseLook;

class PlayerMovement : public Component {
 public:
  // Tuning (scene units, seconds).
  float walkSpeed = 4.0f;
  float sprintSpeed = 7.5f;
  float crouchSpeed = 2.0f;
  float proneSpeed = 0.8f;
  float jumpSpeed = 5.5f;
  float gravity = 20.0f;
  float standingHeight = 2.0f;
  float crouchingHeight = 1.2f;
  float proneHeight = 0.5f;
  float heightChangeSpeed = 6.0f;  // capsule height units per second when changing posture
  float leanDistance = 0.6f;       // sideways reach of a full lean
  float leanSpeed = 5.0f;          // lean amount per second
  float stepLength = 1.8f;         // distance between footsteps at any speed
  // The eyes' height over the feet as a share of the body's height, in every posture: 1.68 m
  // for a 2 m hunter standing, about 1 m crouched, 0.42 m lying.
  float eyeLevel = 0.84f;
  float eyeSettleTime = 0.08f;     // smoothing of the eyes' move when the posture changes

  // Posture and motion state.
  bool sprintActive = false;
  bool crouched = false;
  bool proned = false;
  bool jumping = false;
  bool grounded = true;
  bool moving = false;
  float inputX = 0.0f;         // sideways input this frame, [-1, 1]
  float inputY = 0.0f;         // forward input this frame, [-1, 1]
  float leanAmt = 0.0f;        // -1 full left .. 1 full right
  float leanPos = 0.0f;        // sideways lean offset along the player's right axis
  float fallingDistance = 0.0f;  // height lost since the highest point of the current fall
  float dropTime = -10.0f;     // game time the player last let go of a carried object
  float capsuleHeight = 2.0f;  // current height of the collision capsule
  // The eyes' height over the player's pivot (the capsule's centre), eased after the posture;
  // the view bob carries it to the camera.
  float eyeOffset = 0.0f;
  Vec3 velocity{0};

  Ref<Transform> rigRoot;        // the object the player normally sits under (when not at the root)
  Ref<GameObject> visibleBody;   // the player's visible body
  Ref<GameObject> leanObj;       // moves with the lean; NPCs aim at it when the player leans out
  Ref<GameObject> leanCol;       // carries the lean collider
  Ref<MouseLook> mouseLook;      // the view whose yaw the body follows

  void Awake() override;
  void Update() override;

  void CancelSprint();
  // Stops all motion and posture input (death).
  void Stop();
  // Moves the player at once, telling the camera so that it does not glide there.
  void Teleport(const Vec3& position);
  float currentSpeed() const;
  // The eyes' height over the pivot at rest for a body that tall (`eyeOffset` eases towards it
  // for the capsule's current height).
  float restingEyeOffset(float bodyHeight) const;

 private:
  void updatePosture(const InputMapping* in, float dt);
  void updateLean(const InputMapping* in, float dt);
  void updateEye(float dt);
  void moveBody(const Vec3& delta);
  // The character capsule of the collision world carries the body when present; without it the
  // body glides on its plane (tools and tests), stays grounded and cannot jump.
  bool hasCapsule() const;
  void footsteps(float dt);
  float airTop_ = 0.0f;
  float strideLeft_ = 0.0f;
  float eyeVelocity_ = 0.0f;
  bool stopped_ = false;
};

}  // namespace sh
