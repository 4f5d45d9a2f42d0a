/*
 * Reads a stored volume according to its type, brings it into 0 to 1 and logs any stored value
 * that was not already a float in that range.
 */
#include "audio/MusicVolume.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"

namespace sh {

float ReadMusicVolume(const std::string& key) {
  std::string type = Prefs::TypeOf(key);
  float stored = 0.0f;
  if (type == "float") stored = Prefs::GetFloat(key);
  else if (type == "int") stored = static_cast<float>(Prefs::GetInt(key));
  // NaN needs its own test because clamp would return it unchanged.
  float played = std::isnan(stored) ? 0.0f : std::clamp(stored, 0.0f, 1.0f);
  // An int is logged even when it is in range, such as 1.
  if (type.empty() || (type == "float" && played == stored)) return played;
  std::ostringstream line;
  line << "music volume: " << Prefs::Describe(key) << " is not a volume from 0 to 1; playing at " << played;
  Log::Write(line.str());
  return played;
}

}  // namespace sh
