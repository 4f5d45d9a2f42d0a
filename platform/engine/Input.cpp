#include "platform/engine/Input.h"

#include <cctype>
#include <map>
#include <set>

namespace sh {
namespace {
struct State {
  std::set<int> pendingKeys, downKeys, heldKeys;
  std::map<std::string, bool> buttons, prevButtons, frameButtons;
  std::map<std::string, float> axes;
  Vec2 mouse{0, 0};
};
State& st() {
  static State s;
  return s;
}
}  // namespace

bool Input::GetKeyDown(int k) { return st().downKeys.count(k) > 0; }
bool Input::GetKey(int k) { return st().heldKeys.count(k) > 0 || st().downKeys.count(k) > 0; }

bool Input::GetButton(const std::string& n) {
  auto it = st().frameButtons.find(n);
  return it != st().frameButtons.end() && it->second;
}
bool Input::GetButtonDown(const std::string& n) {
  auto p = st().prevButtons.find(n);
  return GetButton(n) && !(p != st().prevButtons.end() && p->second);
}
bool Input::GetButtonUp(const std::string& n) {
  auto p = st().prevButtons.find(n);
  return !GetButton(n) && p != st().prevButtons.end() && p->second;
}
float Input::GetAxis(const std::string& n) {
  auto it = st().axes.find(n);
  return it == st().axes.end() ? 0.0f : it->second;
}
Vec2 Input::mousePosition() { return st().mouse; }

void Input::PressKey(int k) { st().pendingKeys.insert(k); }
void Input::SetKeyHeld(int k, bool held) {
  if (held) {
    if (!st().heldKeys.count(k)) st().pendingKeys.insert(k);
    st().heldKeys.insert(k);
  } else {
    st().heldKeys.erase(k);
  }
}
void Input::SetButton(const std::string& n, bool held) { st().buttons[n] = held; }
void Input::SetAxis(const std::string& n, float v) { st().axes[n] = v; }
void Input::SetMousePosition(const Vec2& p) { st().mouse = p; }
void Input::Clear() { st() = State{}; }

void Input::beginFrame() {
  State& s = st();
  s.downKeys = std::move(s.pendingKeys);
  s.pendingKeys.clear();
  s.prevButtons = s.frameButtons;
  s.frameButtons = s.buttons;
}

void Input::endFrame() { st().downKeys.clear(); }

int Input::KeyCodeFromName(const std::string& raw) {
  std::string n;
  for (char c : raw) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const std::map<std::string, int> named = {
      {"escape", key::Escape}, {"esc", key::Escape}, {"back", key::Escape}, {"space", key::Space},
      {"return", key::Return}, {"enter", key::Return}, {"tab", key::Tab}, {"backspace", key::Backspace}};
  if (auto it = named.find(n); it != named.end()) return it->second;
  if (n.size() == 1 && (std::isalnum(static_cast<unsigned char>(n[0])))) return n[0];
  if (n.size() >= 2 && n[0] == 'f') {
    int f = std::atoi(n.c_str() + 1);
    if (f >= 1 && f <= 12) return key::F1 + f - 1;
  }
  return -1;
}

}  // namespace sh
