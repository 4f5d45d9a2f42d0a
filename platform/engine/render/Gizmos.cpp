/*
 * Keeps two lists of debug shapes: gizmos, refilled by each Collect, and debug lines, which build
 * up as code draws them and are pruned once a frame by RenderService. Both lists outlive any one
 * service, so the service's constructor empties them and resets the drawing settings.
 */
#include "platform/engine/render/Gizmos.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/engine/render/RenderSettings.h"

namespace sh {

namespace {
std::vector<DebugPrimitive> gizmos;

struct TimedLine {
  DebugPrimitive line;
  int frame;    // frame it was drawn in
  double until; // game time it lasts to
};
std::vector<TimedLine> debugLines;

bool finite(const Vec3& v) { return isFinite(v); }

void addGizmo(DebugShape shape, const Vec3& a, const Vec3& b, float radius) {
  // One NaN or infinite value drops the whole shape, so readers of the list meet finite numbers.
  if (!finite(a) || !finite(b) || !std::isfinite(radius)) return;
  gizmos.push_back({shape, a, b, radius, Gizmos::color});
}
}  // namespace

void Gizmos::DrawLine(const Vec3& from, const Vec3& to) { addGizmo(DebugShape::Line, from, to, 0); }
void Gizmos::DrawRay(const Vec3& from, const Vec3& direction) { addGizmo(DebugShape::Line, from, from + direction, 0); }
void Gizmos::DrawSphere(const Vec3& center, float radius) { addGizmo(DebugShape::Sphere, center, center, radius); }
void Gizmos::DrawWireSphere(const Vec3& center, float radius) { addGizmo(DebugShape::WireSphere, center, center, radius); }
void Gizmos::DrawCube(const Vec3& center, const Vec3& size) { addGizmo(DebugShape::Cube, center, size, 0); }
void Gizmos::DrawWireCube(const Vec3& center, const Vec3& size) { addGizmo(DebugShape::WireCube, center, size, 0); }

const std::vector<DebugPrimitive>& Gizmos::Collect() {
  // The same vector is refilled each time, so a reference from an earlier Collect shows the new
  // contents.
  gizmos.clear();
  Color saved = color;
  Engine::get().drawGizmos();
  color = saved;  // one component's colour does not leak into the next collection
  return gizmos;
}

const std::vector<DebugPrimitive>& Gizmos::primitives() { return gizmos; }

void Debug::DrawLine(const Vec3& from, const Vec3& to, const Color& color, float duration) {
  if (!finite(from) || !finite(to)) return;
  // A negative, NaN or infinite duration counts as zero, giving a line for one frame.
  float d = std::isfinite(duration) && duration > 0 ? duration : 0.0f;
  debugLines.push_back({{DebugShape::Line, from, to, 0, color}, Time::frameCount(), Time::time() + d});
}

void Debug::DrawRay(const Vec3& from, const Vec3& direction, const Color& color, float duration) {
  DrawLine(from, from + direction, color, duration);
}

std::vector<DebugPrimitive> Debug::lines() {
  std::vector<DebugPrimitive> out;
  for (auto& l : debugLines) out.push_back(l.line);
  return out;
}

RenderService::RenderService() {
  gizmos.clear();
  debugLines.clear();
  Gizmos::color = Color::white();
  RenderSettings::Reset();
  QualitySettings::Reset();
}

void RenderService::frame(float) {
  // Runs after the per-frame steps: lines drawn in this frame stay until it has been drawn.
  int now = Time::frameCount();
  double t = Time::time();
  // Both tests must pass: a line of no duration drawn in frame 10 survives that frame's call and
  // goes in frame 11, even if game time stood still between them.
  std::erase_if(debugLines, [&](const TimedLine& l) { return l.frame < now && l.until <= t; });
}

// The comma expression gives the static a value, so that registration runs as statics are
// initialised.
static const bool registered = (Engine::registerService(50, [] { return std::make_unique<RenderService>(); }), true);

}  // namespace sh
