#pragma once
// How the kit's and the packages' console commands print numbers and positions.
#include <cstdio>
#include <string>

#include "platform/engine/Math.h"

namespace sh {

inline std::string FormatNumber(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v + 0.0f);  // -0 prints as 0
  return buf;
}

// "X,Y,Z"
inline std::string FormatCommaPosition(const Vec3& p) {
  return FormatNumber(p.x) + "," + FormatNumber(p.y) + "," + FormatNumber(p.z);
}

}  // namespace sh
