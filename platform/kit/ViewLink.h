#pragma once
// The kit's link to the scene's main camera (the object tagged "MainCamera"): the camera's
// controller is the game's, so the kit writes the values it owns there (view bob, teleport time)
// by field name through the reflection registry. A camera without such a field is left alone.
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"

namespace sh {

class ViewLink {
 public:
  static GameObject* mainCamera();
  // The first component on the main camera that has a field of that name and type (found again
  // only after the scene's structure changed: the kit reads and writes these every frame).
  static bool SetCameraFloat(std::string_view field, float value);
  static bool SetCameraVec3(std::string_view field, const Vec3& value);
  static bool SetCameraBool(std::string_view field, bool value);
  static bool GetCameraBool(std::string_view field, bool fallback);
  static float GetCameraFloat(std::string_view field, float fallback);
  // Plays a clip on the main camera's clip player (its shakes); false when there is none.
  static bool PlayCameraClip(const std::string& clip);
};

}  // namespace sh
