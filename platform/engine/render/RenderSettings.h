#pragma once
// World drawing settings: fog and ambient light, and the graphics quality levels. Both start
// afresh with the world (Engine::reset); scene builders set the fog of their scene.
#include <string>
#include <vector>

#include "platform/engine/render/Color.h"

namespace sh {

enum class FogMode { Linear, Exponential, ExponentialSquared };
// Flat: ambientLight everywhere; Hemisphere: sky colour on surfaces facing up, ground colour on
// those facing down, blended between.
enum class AmbientMode { Flat, Hemisphere };

// A sky drawn behind everything: a gradient from the horizon to the zenith, a sun disc where the
// sun shines from, and a ring of distant hills on the horizon. Off, each camera clears to its
// background colour.
struct Sky {
  bool enabled = false;
  Color zenith{0.25f, 0.45f, 0.75f, 1};
  Color horizon{0.8f, 0.82f, 0.8f, 1};
  Color hills{0.5f, 0.52f, 0.5f, 1};
  float hillHeight = 0.0f;  // degrees above the horizon of the highest hill; 0 draws none
  unsigned hillSeed = 1;
  float sunSize = 1.5f;     // degrees across the disc
};

class RenderSettings {
 public:
  static inline bool fog = false;
  static inline Color fogColor{0.5f, 0.5f, 0.5f, 1};
  static inline float fogDensity = 0.01f;
  static inline FogMode fogMode = FogMode::ExponentialSquared;
  static inline float fogStartDistance = 0.0f;  // linear fog
  static inline float fogEndDistance = 300.0f;
  static inline Color ambientLight{0.2f, 0.2f, 0.2f, 1};
  static inline AmbientMode ambientMode = AmbientMode::Flat;
  static inline Color ambientSkyColor{0.2f, 0.2f, 0.2f, 1};
  static inline Color ambientGroundColor{0.2f, 0.2f, 0.2f, 1};
  static inline Sky sky;
  // Back to the values above.
  static void Reset();
};

// What a level costs the front end: the sun's shadow map (its size in texels, and how far from
// the eye shadows reach), the share of the grass drawn, how far the view reaches (fog closes in
// before it), multisampling, the size the view is drawn at and how soon bodies turn coarser.
struct QualityLevel {
  std::string name;
  bool shadows = true;
  float shadowDistance = 100.0f;
  int antiAliasing = 0;  // samples: 0, 2, 4 or 8
  int shadowResolution = 2048;
  float grassDensity = 1.0f;  // 0..1
  float viewDistance = 1000.0f;
  // The share of the window's width and height the 3-D view is drawn at before it is stretched
  // over the window (the HUD is drawn at the full size); a multisampled level draws at full size.
  float renderScale = 1.0f;
  // How far bodies made in code (animals, people) keep each finer level of detail, as a share of
  // the usual distances: below 1 they turn coarser nearer the eye.
  float detailDistance = 1.0f;
};

class QualitySettings {
 public:
  // The project's levels, lowest first.
  static const std::vector<QualityLevel>& levels();
  static std::vector<std::string> names();
  static int GetQualityLevel();
  // The index of the level of that name, in any case; -1 when there is none.
  static int LevelNamed(const std::string& name);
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
