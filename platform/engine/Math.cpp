/*
 * Does the arithmetic for angles, eased motion, rotations and number text as free functions that
 * keep no state. Scalar angles are in degrees, except that the vector rotateTowards takes its step
 * in radians. The smoothDamp pair is the one place where state passes between calls: the caller
 * keeps the velocity and hands it back each step. Degenerate input, such as a zero axis or
 * parallel vectors, is mostly caught before a division or normalisation and given a fixed answer.
 */
#include "platform/engine/Math.h"

#include <cstdio>

namespace sh {

float deltaAngle(float current, float target) {
  // fmod keeps the sign of the difference, so the result is first brought to [0, 360) and then to
  // (-180, 180]. From 350 to 10 the difference -340 becomes 20, the short way round.
  float d = std::fmod(target - current, 360.0f);
  if (d < 0) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistanceDelta) {
  Vec3 d = target - current;
  float dist = glm::length(d);
  // The zero test matters when the step is negative, where the first test fails and the division
  // below would be by zero.
  if (dist <= maxDistanceDelta || dist == 0.0f) return target;
  return current + d / dist * maxDistanceDelta;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates exp(-x) without calling it; at x = 1 it gives 1 / 2.715, about 0.368.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance still to cover is what limits the speed. The working target moves closer
  // to match, and the real one stays in original for the overshoot test.
  change = std::clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // Past the real target the value snaps to it and the velocity becomes zero, so it doesn't swing
  // back. The deltaTime test avoids 0 / 0.
  if ((original - current > 0.0f) == (out > original)) {
    out = original;
    velocity = deltaTime > 0 ? (out - original) / deltaTime : 0.0f;
  }
  return out;
}

Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float deltaTime, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 change = current - target;
  Vec3 original = target;
  float maxChange = maxSpeed * smoothTime;
  float len = glm::length(change);
  // Limited by length rather than per axis, so the direction of travel is kept.
  if (len > maxChange && len > 0) change = change / len * maxChange;
  Vec3 t = current - change;
  Vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  Vec3 out = t + (change + temp) * e;
  // A positive dot product means the step ended beyond the target as seen from the start.
  if (glm::dot(original - current, out - original) > 0) {
    out = original;
    velocity = deltaTime > 0 ? (out - original) / deltaTime : Vec3(0);
  }
  return out;
}

Quat angleAxis(float deg, const Vec3& axis) {
  // A unit axis (the world's own, most of the time) is its own normal: dividing by a length of
  // exactly 1 would change nothing.
  if (glm::dot(axis, axis) == 1.0f) return glm::angleAxis(deg * kDeg2Rad, axis);
  Vec3 a = normalizedOrZero(axis);
  if (a == Vec3(0)) return kIdentity;
  return glm::angleAxis(deg * kDeg2Rad, a);
}

Quat euler(float xDeg, float yDeg, float zDeg) {
  // z first, then x, then y: q = qy * qx * qz, multiplied out. Each factor turns about one world
  // axis, so most terms of the two products are zero; the rest are added in the order the full
  // products add them, which keeps the result the same to the last bit (up to the sign of a zero).
  auto half = [](float deg, float& s, float& c) {
    float a = deg * kDeg2Rad * 0.5f;
    s = std::sin(a);
    c = std::cos(a);
  };
  float sx, cx, sy, cy, sz, cz;
  half(xDeg, sx, cx);
  half(yDeg, sy, cy);
  half(zDeg, sz, cz);
  // qy * qx
  float w = cy * cx, x = cy * sx, y = sy * cx, z = -(sy * sx);
  // ... * qz
  return Quat(w * cz - z * sz, x * cz + y * sz, y * cz - x * sz, w * sz + z * cz);
}

static float wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative angle plus 360 rounds to 360 itself, so values this close to a full turn read
  // as 0.
  if (r >= 360.0f - 1e-4f) r = 0.0f;
  return r;
}

Vec3 eulerAngles(const Quat& qIn) {
  Quat q = glm::normalize(qIn);
  // Rotation matrix columns for q = Ry * Rx * Rz.
  glm::mat3 m = glm::mat3_cast(q);
  // m[col][row]; for R = Ry Rx Rz: m21 (row2 col1) = -sin(x)... use row/col explicitly.
  float r12 = m[2][1];  // row 1, col 2
  // Rounding can push the entry just past 1, where asin would give NaN.
  float sx = std::clamp(-r12, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Within about 0.8 degrees of straight up or down, y and z turn about nearly the same axis and
  // can't be told apart. The other branch gives the whole turn to y and leaves z at 0.
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);  // r02, r22
    z = std::atan2(m[0][1], m[1][1]);  // r10, r11
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  Vec3 f = normalizedOrZero(forwardIn);
  if (f == Vec3(0)) return kIdentity;
  Vec3 r = glm::cross(upIn, f);
  // With up parallel to forward the cross product vanishes, so a world axis that is not near
  // forward stands in for it.
  if (glm::length(r) < kEpsilon) {
    r = glm::cross(std::fabs(f.y) < 0.99f ? vec::up : vec::forward, f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Quat slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, clamp01(t)); }

float angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, hence the absolute value.
  float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  // Rotations less than about 0.16 degrees apart count as equal, and rotateTowards then returns
  // its target outright.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float a = angle(from, to);
  if (a == 0.0f) return to;
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / a));
}

float angle(const Vec3& from, const Vec3& to) {
  float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0.0f;
  float d = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(d) * kRad2Deg;
}

float signedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  float a = angle(from, to);
  Vec3 c = glm::cross(from, to);
  // Positive when the turn follows the axis: forward to right about up is +90.
  return glm::dot(axis, c) < 0 ? -a : a;
}

Vec3 rotateTowards(const Vec3& current, const Vec3& target, float maxRadians, float maxMagnitude) {
  float lc = glm::length(current), lt = glm::length(target);
  // A vector of almost no length has no direction to turn, so it moves in a straight line instead.
  if (lc < kEpsilon || lt < kEpsilon) return moveTowards(current, target, maxMagnitude);
  Vec3 a = current / lc, b = target / lt;
  float ang = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
  float mag = moveTowards(lc, lt, maxMagnitude);
  if (ang < 1e-6f) return b * mag;
  float t = std::min(1.0f, maxRadians / ang);
  Vec3 axis = glm::cross(a, b);
  // Opposite vectors leave the turning axis undefined; a perpendicular one is chosen.
  if (glm::length(axis) < 1e-6f) axis = glm::cross(a, std::fabs(a.y) < 0.99f ? vec::up : vec::right);
  Vec3 dir = glm::angleAxis(ang * t, glm::normalize(axis)) * a;
  return dir * mag;
}

Vec3 projectOnPlane(const Vec3& v, const Vec3& normal) {
  float sq = glm::dot(normal, normal);
  if (sq < 1e-15f) return v;
  // Dividing by the squared length lets the normal have a length other than 1.
  return v - normal * (glm::dot(v, normal) / sq);
}

std::string formatNumber(double v) {
  char buf[64];
  if (!std::isfinite(v)) return std::isnan(v) ? "nan" : v > 0 ? "inf" : "-inf";
  if (std::fabs(v) >= 1e9) {
    bool whole = std::fabs(v) < 1e15 && v == std::trunc(v);
    std::snprintf(buf, sizeof buf, whole ? "%.0f" : "%.6g", v);
    return buf;
  }
  std::snprintf(buf, sizeof buf, "%.4f", v);
  std::string s = buf;
  // The four decimals guarantee a point, so trimming stops there at the latest: 100.0000 becomes
  // "100." and then "100". A value such as -0.00001 ends as "-0", which the return turns into "0".
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string toString(const Vec3& v) { return formatNumber(v.x) + " " + formatNumber(v.y) + " " + formatNumber(v.z); }

}  // namespace sh
