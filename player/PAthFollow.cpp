/*
 * Each frame casts the test rays first and then, unless stopped, takes one step towards the
 * current waypoint. A blocked ray clears nowMove and starts make, which sets it again after a
 * wait; the flag thus both halts movement and keeps a second stop from starting meanwhile.
 * Speed-ups work the same way through incresse and makeSlowSpeed. The index and the cached target
 * waypoint have to change together.
 */
#include "player/PAthFollow.h"

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Color.h"
#include "platform/engine/render/Gizmos.h"

namespace sh {

void PAthFollow::Start() {
  if (walkMan) setWalk(true);
  incresse = false;
  // Kept so that makeSlowSpeed can restore it; a speed changed later without tempSpeed is lost
  // when a speed-up ends.
  tempSpeed = speed;
  if (wayPointList.empty() && !emptyLogged_) {
    Log::Write("PAthFollow on " + gameObject().name() + ": no waypoints; it stays where it is");
    emptyLogged_ = true;
  }
}

void PAthFollow::setWalk(bool walking) {
  if (Animator* animator = GetComponent<Animator>()) animator->SetBool("Walk", walking);
}

bool PAthFollow::meets(const Vec3& origin, const Vec3& direction, float length, std::initializer_list<const char*> tags) {
  // A single hit is examined, so an untagged object met by the ray hides a tagged one behind it.
  if (!Physics::Raycast(origin, direction, &hit, length)) return false;
  const GameObject& other = hit.collider->gameObject();
  for (const char* tag : tags)
    if (other.CompareTag(tag)) return true;
  return false;
}

void PAthFollow::Update() {
  Vec3 origin = transform().position() + vec::up * height;
  Vec3 forward = transform().forward();
  if (walkerMode()) walkerStep(origin, forward);
  else if (vehicleMode()) vehicleStep(origin, forward);
}

void PAthFollow::walkerStep(const Vec3& origin, const Vec3& forward) {
  // The walker's ray is as long as the size of distanceToTruck: a ray of negative length meets
  // nothing, and a walker would walk through whoever stands in its way.
  float reach = std::fabs(distanceToTruck);
  // The ray is cast even during a stop, but nowMove lets one stop count once, however many frames
  // the obstacle stays there.
  if (meets(origin, forward, reach, {"Play", "traffic"}) && nowMove) {
    ++HornCounter;
    if (HornCounter > 2)
      if (AudioSource* source = GetComponent<AudioSource>()) source->Play();
    setWalk(false);
    nowMove = false;
    StartCoroutine(make());
  }
  Debug::DrawRay(origin, forward * reach, Color::red());
  if (nowMove && currentWayPoint < static_cast<int>(wayPointList.size())) {
    // The target is looked up again only when it is empty, as on the first step or after the
    // waypoint was destroyed.
    if (!targetWayPoint) targetWayPoint = wayPointList[static_cast<size_t>(currentWayPoint)];
    walk();
  }
}

void PAthFollow::vehicleStep(const Vec3& origin, const Vec3& forward) {
  if (meets(origin, forward, distanceToTruck, {"Play", "traffic", "passenger", "civilian"}) && nowMove) {
    ++HornCounter;
    if (HornCounter > 1) pauseTyre = true;
    nowMove = false;
    StartCoroutine(make());
  }
  // This does not depend on nowMove, so a stopped vehicle can also be sped up. Without the
  // incresse test, speed would double each frame: 4, 8, 16 and so on.
  if (meets(origin, -forward, distanceToTruck + 1.0f, {"Play", "traffic"}) && !incresse) {
    speed *= 2.0f;
    StartCoroutine(makeSlowSpeed());
    incresse = true;
  }
  Debug::DrawRay(origin, forward * distanceToTruck, Color::red());
  Debug::DrawRay(origin, -forward * (distanceToTruck + 1.0f), Color::red());
  if (currentWayPoint < static_cast<int>(wayPointList.size())) {
    if (!targetWayPoint) targetWayPoint = wayPointList[static_cast<size_t>(currentWayPoint)];
    if (nowMove) walk();
  }
}

void PAthFollow::walk() {
  Transform* target = targetWayPoint.get();
  if (!target) return;  // a waypoint destroyed or never set: the walker waits where it is
  float dt = Time::deltaTime();
  Transform& self = transform();
  Vec3 position = self.position();
  // The waypoint is brought to the walker's own height, so the movement is purely horizontal.
  Vec3 level(target->position().x, position.y, target->position().z);
  Vec3 wanted = level - position;
  // Standing on the waypoint leaves no direction to turn to, so the turn is skipped.
  if (length(wanted) > kEpsilon) {
    Vec3 turned = rotateTowards(self.forward(), wanted, Rotate_Speed * dt, 0.0f);
    if (length(turned) > kEpsilon) self.setRotation(lookRotation(turned));
  }
  // This moves the waypoint object itself, so anything else that uses it sees the new height.
  target->setPosition(level);
  // At speed 4 and a frame of 0.02 s this covers at most 0.08 units, and it stops at the waypoint
  // rather than passing it.
  self.setPosition(moveTowards(position, level, speed * dt));
  if (nowMove) self.LookAt(level);
  if (approxEqual(self.position(), level)) {
    int n = static_cast<int>(wayPointList.size());
    // The remainder closes the loop: with three waypoints, index 2 is followed by (2 + 1) % 3 = 0.
    currentWayPoint = n > 0 ? (currentWayPoint + 1) % n : 0;
    targetWayPoint = n > 0 ? wayPointList[static_cast<size_t>(currentWayPoint)] : Ref<Transform>();
  }
}

Routine PAthFollow::make() {
  t = walkMan ? kWalkerStop : kVehicleStop;
  co_await wait(t);
  if (walkMan) setWalk(true);
  pauseTyre = false;
  nowMove = true;
  // Reset after the wait, so the fourth stop still counts as 4 when it begins and the next one
  // starts again at 1.
  if (HornCounter >= 4) HornCounter = 0;
}

Routine PAthFollow::makeSlowSpeed() {
  co_await wait(kSpeedUp);
  // Restored from the saved value rather than halved, so repeated speed-ups cannot drift.
  speed = tempSpeed;
  incresse = false;
}

SH_REFLECT(PAthFollow) {
  cls.field("height", &PAthFollow::height);
  cls.field("distanceToTruck", &PAthFollow::distanceToTruck);
  cls.field("currentWayPoint", &PAthFollow::currentWayPoint);
  cls.field("speed", &PAthFollow::speed);
  cls.field("Rotate_Speed", &PAthFollow::Rotate_Speed);
  cls.field("t", &PAthFollow::t);
  cls.field("nowMove", &PAthFollow::nowMove);
  cls.field("walkMan", &PAthFollow::walkMan);
  cls.field("tempSpeed", &PAthFollow::tempSpeed);
  cls.field("pauseTyre", &PAthFollow::pauseTyre);
  cls.field("incresse", &PAthFollow::incresse);
  cls.field("HornCounter", &PAthFollow::HornCounter);
}

}  // namespace sh
