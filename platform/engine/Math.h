#pragma once
// Vectors, rotations and the engine's conventions: y up, z forward, x right (left-handed);
// Euler angles in degrees applied z, then x, then y. GLM does the arithmetic.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace sh {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29577951308232f;
constexpr float kEpsilon = 1e-5f;

namespace vec {
inline const Vec3 zero{0, 0, 0};
inline const Vec3 one{1, 1, 1};
inline const Vec3 up{0, 1, 0};
inline const Vec3 down{0, -1, 0};
inline const Vec3 forward{0, 0, 1};
inline const Vec3 back{0, 0, -1};
inline const Vec3 right{1, 0, 0};
inline const Vec3 left{-1, 0, 0};
}  // namespace vec

inline const Quat kIdentity{1, 0, 0, 0};

// Whole-number sum held within the int range instead of wrapping (a stored counter near the limit).
constexpr int saturatingAdd(int a, int b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A float as a whole number, held within the int range (NaN reads as 0) instead of the undefined
// conversion: for times and values that come from fields a script or designer may set.
inline int saturatingInt(double v) {
  if (!(v == v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

// A number as people read it: at most four decimals, no trailing zeros, and no "-1.04907e-06"
// for what is zero to the eye; very large values in exponent form.
std::string formatNumber(double v);

// Vector equality as component engines define it: within a squared distance of 1e-10.
inline bool approxEqual(const Vec3& a, const Vec3& b) {
  Vec3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}
inline float length(const Vec3& v) { return glm::length(v); }
inline float distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }
inline Vec3 normalizedOrZero(const Vec3& v) {
  float l = glm::length(v);
  return l > kEpsilon ? v / l : Vec3(0);
}
inline bool isFinite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }
float lerpAngle(float a, float b, float t);
float deltaAngle(float current, float target);
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistanceDelta);
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float deltaTime, float maxSpeed = INFINITY);

// Rotations.
Quat euler(float xDeg, float yDeg, float zDeg);
inline Quat euler(const Vec3& deg) { return euler(deg.x, deg.y, deg.z); }
Vec3 eulerAngles(const Quat& q);  // degrees, each in [0, 360)
Quat angleAxis(float deg, const Vec3& axis);
Quat lookRotation(const Vec3& forward, const Vec3& up = vec::up);
Quat slerp(const Quat& a, const Quat& b, float t);
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float angle(const Quat& a, const Quat& b);        // degrees
float angle(const Vec3& from, const Vec3& to);    // degrees
float signedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
Vec3 rotateTowards(const Vec3& current, const Vec3& target, float maxRadians, float maxMagnitude);
Vec3 projectOnPlane(const Vec3& v, const Vec3& normal);

// A half line: origin and unit direction.
struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

std::string toString(const Vec3& v);  // "X Y Z"

}  // namespace sh
