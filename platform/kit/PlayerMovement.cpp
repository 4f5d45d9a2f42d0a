#include "platform/kit/PlayerMovement.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Reflection.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/Time.h"
#include "platform/kit/InputMapping.h"
#include "platform/kit/MouseLook.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/ViewLink.h"

namespace sh {

void PlayerMovement::Awake() {
  capsuleHeight = standingHeight;
  eyeOffset = restingEyeOffset(capsuleHeight);
  airTop_ = transform().position().y;
}

float PlayerMovement::currentSpeed() const {
  if (proned) return proneSpeed;
  if (crouched) return crouchSpeed;
  return sprintActive ? sprintSpeed : walkSpeed;
}

void PlayerMovement::CancelSprint() { sprintActive = false; }

void PlayerMovement::Stop() {
  stopped_ = true;
  sprintActive = moving = false;
  inputX = inputY = 0.0f;
  velocity = Vec3(0);
}

void PlayerMovement::Teleport(const Vec3& position) {
  transform().setPosition(position);
  velocity = Vec3(0);
  fallingDistance = 0.0f;
  airTop_ = position.y;
  ViewLink::SetCameraFloat("movingTime", Time::time());
}

void PlayerMovement::updatePosture(const InputMapping* in, float dt) {
  if (in && in->pronePress) {
    proned = !proned;
    crouched = false;
  } else if (in && in->crouchPress) {
    crouched = !crouched;
    proned = false;
  }
  if (in && in->jumpPress && (crouched || proned)) {
    crouched = proned = false;  // jump stands up first
  }
  const PlayerCharacter* pc = GetComponent<PlayerCharacter>();
  bool wantsSprint = in && in->sprintHold && inputY > 0.1f && !crouched && !proned && grounded &&
                     !(pc && pc->zoomed);
  sprintActive = wantsSprint;

  float goal = proned ? proneHeight : crouched ? crouchingHeight : standingHeight;
  float before = capsuleHeight;
  capsuleHeight = moveTowards(capsuleHeight, goal, heightChangeSpeed * dt);
  // The pivot is the capsule's centre: keep the feet on the ground while it changes height.
  if (grounded && capsuleHeight != before) moveBody(Vec3(0, (capsuleHeight - before) * 0.5f, 0));
}

// The feet are half the capsule below the pivot, and the capsule is never shorter than it is
// wide: lying, its centre stays a radius above the ground.
float PlayerMovement::restingEyeOffset(float bodyHeight) const {
  const CharacterController* capsule = GetComponent<CharacterController>();
  float pivotOverFeet = 0.5f * (capsule ? std::max(bodyHeight, 2.0f * capsule->radius) : bodyHeight);
  return bodyHeight * eyeLevel - pivotOverFeet;
}

// Eased over the pivot rather than over the feet: the pivot drops as the capsule shrinks, and the
// two moves together never lift the view on the way down.
void PlayerMovement::updateEye(float dt) {
  float goal = restingEyeOffset(capsuleHeight);
  eyeOffset = smoothDamp(eyeOffset, goal, eyeVelocity_, eyeSettleTime, dt);
  if (!std::isfinite(eyeOffset)) {  // a bad tuning value from the console must not lose the view
    eyeOffset = std::isfinite(goal) ? goal : 0.0f;
    eyeVelocity_ = 0.0f;
  }
}

void PlayerMovement::updateLean(const InputMapping* in, float dt) {
  float goal = 0.0f;
  if (in && !sprintActive) goal = (in->leanRightHold ? 1.0f : 0.0f) - (in->leanLeftHold ? 1.0f : 0.0f);
  leanAmt = moveTowards(leanAmt, goal, leanSpeed * dt);
  leanPos = leanAmt * leanDistance;
  if (leanObj) leanObj->transform().setLocalPosition(Vec3(leanPos, capsuleHeight * 0.4f, 0));
}

// A footstep on the player's own emitter every stride while walking on the ground.
void PlayerMovement::footsteps(float dt) {
  AudioSource* feet = GetComponent<AudioSource>();
  if (!feet || !grounded || !moving || proned) {
    strideLeft_ = 0.0f;
    return;
  }
  strideLeft_ -= currentSpeed() * dt;
  if (strideLeft_ > 0.0f) return;
  strideLeft_ = stepLength;
  feet->PlayOneShot(feet->clip, crouched ? 0.4f : 1.0f);
}

void PlayerMovement::Update() {
  float dt = Time::deltaTime();
  if (dt <= 0.0f) return;
  const InputMapping* in = stopped_ ? nullptr : GetComponent<InputMapping>();
  inputX = in ? in->moveX : 0.0f;
  inputY = in ? in->moveY : 0.0f;

  // The body faces the look, except while the third-person view orbits on its own: then it keeps
  // the heading of the camera rig, which the orbit leaves alone.
  if (mouseLook)
    transform().setRotation(euler(0, mouseLook->idleOrbit ? mouseLook->transform().eulerAngles().y : mouseLook->yaw, 0));
  updatePosture(in, dt);
  updateLean(in, dt);
  updateEye(dt);

  Vec3 wish = transform().right() * inputX + transform().forward() * inputY;
  float len = glm::length(wish);
  if (len > 1.0f) wish /= len;
  Vec3 horizontal = wish * currentSpeed();
  moving = glm::length(horizontal) > 0.1f;
  velocity.x = horizontal.x;
  velocity.z = horizontal.z;

  if (grounded) {
    velocity.y = -2.0f;  // keeps the capsule pressed to the ground, so it stays grounded
    jumping = false;
    if (in && in->jumpPress && !crouched && !proned && hasCapsule()) {
      velocity.y = jumpSpeed;
      jumping = true;
    }
  }
  if (!grounded) velocity.y -= gravity * dt;
  moveBody(velocity * dt);
  footsteps(dt);

  float y = transform().position().y;
  if (grounded) {
    airTop_ = y;
    fallingDistance = 0.0f;
  } else {
    airTop_ = std::max(airTop_, y);
    fallingDistance = airTop_ - y;
  }
}

bool PlayerMovement::hasCapsule() const { return GetComponent<CharacterController>() != nullptr; }

void PlayerMovement::moveBody(const Vec3& delta) {
  if (!isFinite(delta)) return;
  if (CharacterController* capsule = GetComponent<CharacterController>(); capsule && capsule->enabled()) {
    capsule->height = capsuleHeight;
    capsule->Move(delta);
    grounded = capsule->isGrounded();
    return;
  }
  transform().setPosition(transform().position() + delta);
}

SH_REFLECT(PlayerMovement) {
  cls.order(-40);
  cls.field("walkSpeed", &PlayerMovement::walkSpeed);
  cls.field("sprintSpeed", &PlayerMovement::sprintSpeed);
  cls.field("crouchSpeed", &PlayerMovement::crouchSpeed);
  cls.field("proneSpeed", &PlayerMovement::proneSpeed);
  cls.field("jumpSpeed", &PlayerMovement::jumpSpeed);
  cls.field("gravity", &PlayerMovement::gravity);
  cls.field("standingHeight", &PlayerMovement::standingHeight);
  cls.field("crouchingHeight", &PlayerMovement::crouchingHeight);
  cls.field("proneHeight", &PlayerMovement::proneHeight);
  cls.field("eyeLevel", &PlayerMovement::eyeLevel);
  cls.field("eyeSettleTime", &PlayerMovement::eyeSettleTime);
  cls.field("leanDistance", &PlayerMovement::leanDistance);
  cls.field("leanSpeed", &PlayerMovement::leanSpeed);
  cls.field("sprintActive", &PlayerMovement::sprintActive);
  cls.field("crouched", &PlayerMovement::crouched);
  cls.field("proned", &PlayerMovement::proned);
  cls.field("jumping", &PlayerMovement::jumping);
  cls.field("grounded", &PlayerMovement::grounded);
  cls.field("moving", &PlayerMovement::moving);
  cls.field("inputX", &PlayerMovement::inputX);
  cls.field("inputY", &PlayerMovement::inputY);
  cls.field("leanAmt", &PlayerMovement::leanAmt);
  cls.field("leanPos", &PlayerMovement::leanPos);
  cls.field("fallingDistance", &PlayerMovement::fallingDistance);
  cls.field("dropTime", &PlayerMovement::dropTime);
  cls.field("capsuleHeight", &PlayerMovement::capsuleHeight);
  cls.field("eyeOffset", &PlayerMovement::eyeOffset);
  cls.field("velocity", &PlayerMovement::velocity);
  cls.method("CancelSprint", &PlayerMovement::CancelSprint);
}

}  // namespace sh
