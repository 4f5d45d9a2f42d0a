/*
 * Holds the drawing settings shared by the whole process: fog, ambient light and sky as plain
 * statics, and the list of quality levels with the index of the one in use. The QualitySettings
 * methods reach that list through quality(), which owns the single copy. Indexes are checked when
 * they are written, which is why current() can index the list without a check of its own.
 */
#include "platform/engine/render/RenderSettings.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"

namespace sh {

// Repeats the initialisers of the header by hand, so a default changed there has to be changed
// here too.
void RenderSettings::Reset() {
  fog = false;
  fogColor = {0.5f, 0.5f, 0.5f, 1};
  fogDensity = 0.01f;
  fogMode = FogMode::ExponentialSquared;
  fogStartDistance = 0.0f;
  fogEndDistance = 300.0f;
  ambientLight = {0.2f, 0.2f, 0.2f, 1};
  ambientMode = AmbientMode::Flat;
  ambientSkyColor = ambientGroundColor = ambientLight;
  sky = Sky{};
}

namespace {
// The values are filled in by position, in the order QualityLevel declares its fields; a field
// inserted in the middle would shift them. Low sets renderScale 0.7 and detailDistance 0.35, while
// Medium and High leave both out and get 1.
std::vector<QualityLevel> defaultLevels() {
  // Low holds a steady frame rate on a software renderer: no shadows, a thin sprinkle of grass, a
  // short view drawn smaller, and bodies coarser from nearer (a herd is most of a frame's
  // triangles); High draws everything.
  return {{"Low", false, 0, 0, 0, 0.15f, 200.0f, 0.7f, 0.35f},
          {"Medium", true, 60, 0, 1024, 0.5f, 400.0f},
          {"High", true, 110, 4, 2048, 1.0f, 900.0f}};
}

struct Quality {
  std::vector<QualityLevel> levels;
  int current = 0;
  bool expensive = true;
};
// Built on the first call, so code that runs during static initialisation already finds the levels
// filled in.
Quality& quality() {
  static Quality q = [] {
    Quality init;
    init.levels = defaultLevels();
    // Position of High in defaultLevels(); Reset passes the same number.
    init.current = 2;
    return init;
  }();
  return q;
}
}  // namespace

const std::vector<QualityLevel>& QualitySettings::levels() { return quality().levels; }

std::vector<std::string> QualitySettings::names() {
  std::vector<std::string> out;
  for (auto& l : quality().levels) out.push_back(l.name);
  return out;
}

int QualitySettings::GetQualityLevel() { return quality().current; }

int QualitySettings::LevelNamed(const std::string& name) {
  auto lower = [](std::string s) {
    // Taking the character as unsigned keeps bytes above 127 from reaching tolower as negative
    // values, which is undefined behaviour.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
  };
  const std::vector<QualityLevel>& all = quality().levels;
  for (size_t i = 0; i < all.size(); ++i)
    if (lower(all[i].name) == lower(name)) return static_cast<int>(i);
  return -1;
}
const QualityLevel& QualitySettings::current() { return quality().levels[quality().current]; }
bool QualitySettings::expensiveChangesApplied() { return quality().expensive; }

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
  Quality& q = quality();
  // Refuses instead of clamping: with three levels, index 3 is logged and both the level and the
  // expensive flag stay as they were.
  if (index < 0 || index >= static_cast<int>(q.levels.size())) {
    Log::Write("quality level " + std::to_string(index) + " does not exist (0 to " +
               std::to_string(q.levels.size() - 1) + ")");
    return;
  }
  q.current = index;
  q.expensive = applyExpensiveChanges;
}

// Replacing the list destroys the old levels, so a reference obtained from current() must not be
// kept across this call.
void QualitySettings::SetLevels(std::vector<QualityLevel> levels, int current) {
  if (levels.empty()) return;  // there is always a level to draw with
  Quality& q = quality();
  q.levels = std::move(levels);
  // The upper bound comes from q.levels because the parameter has been moved from. Asking for 5 in
  // a list of two gives 1.
  q.current = std::clamp(current, 0, static_cast<int>(q.levels.size()) - 1);
}

void QualitySettings::Reset() {
  SetLevels(defaultLevels(), 2);
  quality().expensive = true;
}

static int qualityLevel() { return QualitySettings::GetQualityLevel(); }
static void setQualityLevel(int level) { QualitySettings::SetQualityLevel(level, true); }

SH_REFLECT(RenderSettings) {
  cls.staticField("fog", &RenderSettings::fog);
  cls.staticField("fogDensity", &RenderSettings::fogDensity);
  cls.staticField("fogStartDistance", &RenderSettings::fogStartDistance);
  cls.staticField("fogEndDistance", &RenderSettings::fogEndDistance);
}

SH_REFLECT(QualitySettings) { cls.staticProperty("level", &qualityLevel, &setQualityLevel); }

}  // namespace sh
