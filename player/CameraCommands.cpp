// Console command for the player's view: where it is, where it looks, in which mode.
#include <cmath>

#include "platform/engine/Console.h"
#include "platform/kit/ConsoleFormat.h"
#include "player/CameraControl.h"

namespace sh {
namespace {

void cameraCommand(Console& c, const Console::Args& a) {
  c.needArgs(a, 1, 1);
  CameraControl* view = CameraControl::main();
  if (!view || view->destroyRequested() || !view->mainCameraTransform)
    throw ConsoleError{"the main camera has no working camera control"};
  const Transform& cam = *view->mainCameraTransform;
  Vec3 f = cam.forward();
  // Yaw is 0 looking along +z and 90 along +x.
  float yaw = std::atan2(f.x, f.z) * kRad2Deg;
  // Rounding can push f.y just past 1, where asin gives NaN; the clamp prevents it.
  float pitch = std::asin(std::clamp(f.y, -1.0f, 1.0f)) * kRad2Deg;
  // The same sum by which thirdPersonFrame sets the camera back; currentDistance is the correction
  // for obstacles.
  float distance = view->thirdPersonActive ? view->smoothedDistance + view->currentDistance : 0.0f;
  c.out() << "mode=" << (view->thirdPersonActive ? "third" : "first") << " pos=" << FormatCommaPosition(cam.position())
          << " yaw=" << FormatNumber(yaw) << " pitch=" << FormatNumber(pitch) << " distance=" << FormatNumber(distance)
          << "\n";
}

// Initialising this constant registers the command at program start-up, with no call from
// elsewhere.
[[maybe_unused]] const bool registered = [] {
  Console::AddCommand("camera", "camera", cameraCommand);
  return true;
}();

}  // namespace
}  // namespace sh
