#pragma once
// Input as the game reads it: keys by code (the back key is 27, escape), named buttons held or
// pressed this frame, and named axes. Front ends and the console feed it.
#include <string>

#include "platform/engine/Math.h"

namespace sh {

namespace key {
constexpr int Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32;
constexpr int F1 = 282;
}  // namespace key

class Input {
 public:
  static bool GetKeyDown(int keyCode);
  static bool GetKey(int keyCode);
  static bool GetButton(const std::string& name);
  static bool GetButtonDown(const std::string& name);
  static bool GetButtonUp(const std::string& name);
  static float GetAxis(const std::string& name);
  static Vec2 mousePosition();

  // Feeding input.
  static void PressKey(int keyCode);  // down during the next frame
  static void SetKeyHeld(int keyCode, bool held);
  static void SetButton(const std::string& name, bool held);
  static void SetAxis(const std::string& name, float value);
  static void SetMousePosition(const Vec2& p);
  static void Clear();
  // Key code for a name such as "escape", "space", "a", "1", "f1"; -1 when unknown.
  static int KeyCodeFromName(const std::string& name);

  // Frame loop hooks.
  static void beginFrame();
  static void endFrame();
};

}  // namespace sh
