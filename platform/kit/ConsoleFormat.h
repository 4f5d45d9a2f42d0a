#pragma once
// How the kit's and the packages' console commands print numbers and positions.
#include <string>

#include "platform/engine/Math.h"

namespace sh {

inline std::string FormatNumber(float v) { return formatNumber(v); }

// "X,Y,Z"
inline std::string FormatCommaPosition(const Vec3& p) {
  return FormatNumber(p.x) + "," + FormatNumber(p.y) + "," + FormatNumber(p.z);
}

}  // namespace sh
