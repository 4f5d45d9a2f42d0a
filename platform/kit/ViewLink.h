#pragma once
// The kit's link to the scene's main camera (the object tagged "MainCamera"): the camera's
// controller is the game's, so the kit writes the values it owns there (view bob, teleport time)
// by field name through the reflection registry. A camera without such a field is left alone.
#include <string>

#include "platform/engine/Engine.h"

namespace sh {

class ViewLink {
 public:
  static GameObject* mainCamera();
  // The first component on the main camera that has a field of that name and type.
  static bool SetCameraFloat(const std::string& field, float value);
  static bool SetCameraVec3(const std::string& field, const Vec3& value);
  static bool SetCameraBool(const std::string& field, bool value);
  static bool GetCameraBool(const std::string& field, bool fallback);
  static float GetCameraFloat(const std::string& field, float fallback);
  // Plays a clip on the main camera's clip player (its shakes); false when there is none.
  static bool PlayCameraClip(const std::string& clip);
};

}  // namespace sh
