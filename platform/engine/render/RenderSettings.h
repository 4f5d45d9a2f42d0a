#pragma once
// World drawing settings: fog and ambient light, and the graphics quality levels. Both start
// afresh with the world (Engine::reset); scene builders set the fog of their scene.
#include <string>
#include <vector>

#include "platform/engine/render/Color.h"

namespace sh {

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings {
 public:
  static inline bool fog = false;
  static inline Color fogColor{0.5f, 0.5f, 0.5f, 1};
  static inline float fogDensity = 0.01f;
  static inline FogMode fogMode = FogMode::ExponentialSquared;
  static inline float fogStartDistance = 0.0f;  // linear fog
  static inline float fogEndDistance = 300.0f;
  static inline Color ambientLight{0.2f, 0.2f, 0.2f, 1};
  // Back to the values above.
  static void Reset();
};

struct QualityLevel {
  std::string name;
  bool shadows = true;
  float shadowDistance = 100.0f;
  int antiAliasing = 0;  // samples: 0, 2, 4 or 8
};

class QualitySettings {
 public:
  // The project's levels, lowest first.
  static const std::vector<QualityLevel>& levels();
  static std::vector<std::string> names();
  static int GetQualityLevel();
  static const QualityLevel& current();
  // Switches level; with applyExpensiveChanges the front end rebuilds what is costly (shadow maps,
  // multisampling) at once. An index outside the list is ignored with one log line.
  static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
  // Whether the last switch asked for the costly changes at once.
  static bool expensiveChangesApplied();
  // Replaces the list (project content); the current level is kept in range.
  static void SetLevels(std::vector<QualityLevel> levels, int current);
  // The default list (Low, Medium, High) at High.
  static void Reset();
};

}  // namespace sh
