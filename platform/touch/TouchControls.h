#pragma once
// The touch-controls package: the on-screen controls panel and its named virtual axes and
// buttons ("Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse Scroll Wheel", "fire", ...).
// The kit's input reads through it, so a virtual control and the matching device input add up.
#include <map>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"

namespace sh {

class TouchControls : public Component {
 public:
  // The panel of the scene (the last one created).
  static Ref<TouchControls> instance;

  // The panel object that holds the on-screen sticks and buttons; the game hides it while a
  // dialogue runs. Its active state is the panel's visibility.
  Ref<GameObject> panel;
  // Virtual axes stay at the value the last touch gave them; buttons are held while touched.
  std::map<std::string, float> axes;
  std::map<std::string, bool> buttons;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Touch input (from the front end or a script). Axis values are clamped to [-1, 1] except the
  // scroll wheel, which passes any finite step.
  void SetVirtualAxis(const std::string& name, float value);
  void SetVirtualButton(const std::string& name, bool held);
  void ReleaseAll();
  bool panelVisible() const;

  // Device input plus the virtual control of that name on a visible panel.
  static float GetAxis(const std::string& name);
  static bool GetButton(const std::string& name);
  static bool GetButtonDown(const std::string& name);
  // The same through controls resolved once (the kit's input mapping reads these every frame).
  static float GetAxis(const InputControl& control);
  static bool GetButton(const InputControl& control);
  static bool GetButtonDown(const InputControl& control);

 private:
  std::map<std::string, bool> previousButtons_;
  std::map<std::string, bool> frameButtons_;
};

}  // namespace sh
