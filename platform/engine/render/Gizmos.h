#pragma once
// Debug drawing. Gizmos: the scene-view aids components draw from OnDrawGizmos, gathered on
// demand by Gizmos::Collect. Debug: lines drawn from game code that last the frame (or a given
// time of game time). The front end draws both lists; tests read them.
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/engine/render/Color.h"

namespace sh {

enum class DebugShape { Line, Sphere, WireSphere, Cube, WireCube };

struct DebugPrimitive {
  DebugShape shape;
  Vec3 a;         // line start, or centre
  Vec3 b;         // line end, or cube size
  float radius;   // spheres
  Color color;
};

class Gizmos {
 public:
  static inline Color color = Color::white();  // colour of the next primitives
  // The object picked in the debug view's inspector: some aids are drawn only for it.
  static inline Ref<GameObject> selected;
  static void DrawLine(const Vec3& from, const Vec3& to);
  static void DrawRay(const Vec3& from, const Vec3& direction);
  static void DrawSphere(const Vec3& center, float radius);
  static void DrawWireSphere(const Vec3& center, float radius);
  static void DrawCube(const Vec3& center, const Vec3& size);
  static void DrawWireCube(const Vec3& center, const Vec3& size);
  // Runs every active component's OnDrawGizmos and returns what they drew.
  static const std::vector<DebugPrimitive>& Collect();
  // What the last Collect gathered.
  static const std::vector<DebugPrimitive>& primitives();
};

class Debug {
 public:
  // A line shown until the end of this frame, or for duration seconds of game time.
  static void DrawLine(const Vec3& from, const Vec3& to, const Color& color = Color::white(), float duration = 0.0f);
  static void DrawRay(const Vec3& from, const Vec3& direction, const Color& color = Color::white(), float duration = 0.0f);
  // The lines to show this frame.
  static std::vector<DebugPrimitive> lines();
};

// Drops Debug lines whose time is over, and starts the world's drawing settings afresh.
class RenderService : public EngineService {
 public:
  RenderService();
  void frame(float dt) override;
};

}  // namespace sh
