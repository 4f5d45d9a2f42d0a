/*
 * Limits a requested quality index to the engine's list and applies it.
 */
#include "audio/QualitySetting.h"

#include <algorithm>

#include "platform/engine/Reflection.h"
#include "platform/engine/render/RenderSettings.h"

namespace sh {

void QualitySetting::SetQuality(int qualityindex) {
  // The list must not be empty, or last would be -1, below the lower bound given to clamp.
  int last = static_cast<int>(QualitySettings::levels().size()) - 1;
  QualitySettings::SetQualityLevel(std::clamp(qualityindex, 0, last), true);
}

SH_REFLECT(QualitySetting) { cls.method("SetQuality", &QualitySetting::SetQuality); }

}  // namespace sh
