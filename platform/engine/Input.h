#pragma once
// Input as the game reads it: keys by code (the back key is 27, escape), named buttons held or
// pressed this frame, and named axes. Front ends and the console feed it.
#include <string>
#include <string_view>

#include "platform/engine/Math.h"

namespace sh {

// A button's or axis's name resolved once to its place in the input tables: reading or feeding
// a control through it costs an array read, where a name costs a look-up. Code that reads the
// same controls every frame keeps one per name (a static); names and controls mix freely.
class InputControl {
 public:
  explicit InputControl(std::string_view name);
  const std::string& name() const;
  int slot() const { return slot_; }

 private:
  int slot_;
};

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
  static bool GetButton(const InputControl& control);
  static bool GetButtonDown(const InputControl& control);
  static bool GetButtonUp(const InputControl& control);
  static float GetAxis(const InputControl& control);
  static Vec2 mousePosition();

  // Feeding input.
  static void PressKey(int keyCode);  // down during the next frame
  static void SetKeyHeld(int keyCode, bool held);
  static void SetButton(const std::string& name, bool held);
  static void SetAxis(const std::string& name, float value);
  static void SetButton(const InputControl& control, bool held);
  static void SetAxis(const InputControl& control, float value);
  static void SetMousePosition(const Vec2& p);
  // Releases every key, button and axis (the controls' names stay known).
  static void Clear();
  // Key code for a name such as "escape", "space", "a", "1", "f1"; -1 when unknown.
  static int KeyCodeFromName(const std::string& name);

  // Frame loop hooks.
  static void beginFrame();
  static void endFrame();
};

}  // namespace sh
