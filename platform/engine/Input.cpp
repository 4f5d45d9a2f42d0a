/*
 * Keeps the input tables and turns what is fed between frames into steady per-frame answers.
 * Feeders write live buttons and pending key presses; beginFrame copies these into the frame's own
 * tables, and the button and key-down queries read only those. Axes, the mouse position and held
 * keys skip that step and show a new value at once. beginFrame has to run once per frame before
 * the game reads input, and endFrame drops the key presses afterwards.
 */
#include "platform/engine/Input.h"

#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace sh {
namespace {
// Being transparent, together with equal_to<>, lets the map be searched with a string_view without
// building a string.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Buttons and axes by slot; a name gets its slot the first time it is fed or a control is made
// for it, and keeps it for the program's life.
struct State {
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> slots;
  std::vector<std::string> names;
  // Live state as fed, the previous frame's copy and the current frame's copy. These and axes stay
  // as long as names, so one slot indexes them all.
  std::vector<char> buttons, prevButtons, frameButtons;
  std::vector<float> axes;
  std::set<int> pendingKeys, downKeys, heldKeys;
  Vec2 mouse{0, 0};

  int slotOf(std::string_view name) const {
    auto it = slots.find(name);
    return it == slots.end() ? -1 : it->second;
  }
  // Adds the name when it is new. The slot is the count before the addition, so with three names
  // known the next gets slot 3, and every table must grow in the same step.
  int slotFor(std::string_view name) {
    if (int s = slotOf(name); s >= 0) return s;
    int s = static_cast<int>(names.size());
    names.emplace_back(name);
    slots.emplace(names.back(), s);
    for (auto* v : {&buttons, &prevButtons, &frameButtons}) v->push_back(0);
    axes.push_back(0.0f);
    return s;
  }
};
// Built on first use, so a static InputControl in another file can register its name during
// start-up.
State& st() {
  static State s;
  return s;
}
// Slot -1, an unknown name, reads as not held.
bool held(const std::vector<char>& v, int slot) { return slot >= 0 && v[static_cast<size_t>(slot)] != 0; }
}  // namespace

InputControl::InputControl(std::string_view name) : slot_(st().slotFor(name)) {}
const std::string& InputControl::name() const { return st().names[static_cast<size_t>(slot_)]; }

bool Input::GetKeyDown(int k) { return st().downKeys.count(k) > 0; }
// A key from PressKey is never in heldKeys, so downKeys is checked as well to make a tap count as
// held for its frame.
bool Input::GetKey(int k) { return st().heldKeys.count(k) > 0 || st().downKeys.count(k) > 0; }

bool Input::GetButton(const InputControl& c) { return held(st().frameButtons, c.slot()); }
bool Input::GetButtonDown(const InputControl& c) {
  return held(st().frameButtons, c.slot()) && !held(st().prevButtons, c.slot());
}
bool Input::GetButtonUp(const InputControl& c) {
  return !held(st().frameButtons, c.slot()) && held(st().prevButtons, c.slot());
}
float Input::GetAxis(const InputControl& c) { return st().axes[static_cast<size_t>(c.slot())]; }

// Reading by name uses slotOf and adds nothing to the tables, whereas feeding by name uses slotFor
// and creates the slot.
bool Input::GetButton(const std::string& n) { return held(st().frameButtons, st().slotOf(n)); }
bool Input::GetButtonDown(const std::string& n) {
  int s = st().slotOf(n);
  return held(st().frameButtons, s) && !held(st().prevButtons, s);
}
bool Input::GetButtonUp(const std::string& n) {
  int s = st().slotOf(n);
  return !held(st().frameButtons, s) && held(st().prevButtons, s);
}
float Input::GetAxis(const std::string& n) {
  int s = st().slotOf(n);
  return s < 0 ? 0.0f : st().axes[static_cast<size_t>(s)];
}
Vec2 Input::mousePosition() { return st().mouse; }

void Input::PressKey(int k) { st().pendingKeys.insert(k); }
void Input::SetKeyHeld(int k, bool held) {
  if (held) {
    // Only the change to held queues a press, so repeated calls while the key is down give one
    // GetKeyDown. Releasing leaves the queued press, and a quick tap between frames is still seen.
    if (!st().heldKeys.count(k)) st().pendingKeys.insert(k);
    st().heldKeys.insert(k);
  } else {
    st().heldKeys.erase(k);
  }
}
void Input::SetButton(const InputControl& c, bool held) { st().buttons[static_cast<size_t>(c.slot())] = held; }
void Input::SetAxis(const InputControl& c, float v) { st().axes[static_cast<size_t>(c.slot())] = v; }
void Input::SetButton(const std::string& n, bool held) { st().buttons[static_cast<size_t>(st().slotFor(n))] = held; }
void Input::SetAxis(const std::string& n, float v) { st().axes[static_cast<size_t>(st().slotFor(n))] = v; }
void Input::SetMousePosition(const Vec2& p) { st().mouse = p; }
void Input::Clear() {
  State& s = st();
  s.pendingKeys.clear();
  s.downKeys.clear();
  s.heldKeys.clear();
  // The tables are zeroed, not shrunk, so existing slots stay valid. Clearing the previous frame
  // too means no button reports a release afterwards.
  for (auto* v : {&s.buttons, &s.prevButtons, &s.frameButtons}) std::fill(v->begin(), v->end(), 0);
  std::fill(s.axes.begin(), s.axes.end(), 0.0f);
  s.mouse = Vec2(0, 0);
}

void Input::beginFrame() {
  State& s = st();
  s.downKeys = std::move(s.pendingKeys);
  s.pendingKeys.clear();
  // The old frame must be saved before it is overwritten, or presses and releases would vanish. A
  // button fed true gives previous 0 and current 1, a press; the next frame has 1 and 1, merely
  // held; once fed false, 1 and 0 make a release.
  s.prevButtons = s.frameButtons;
  s.frameButtons = s.buttons;
}

void Input::endFrame() { st().downKeys.clear(); }

int Input::KeyCodeFromName(const std::string& raw) {
  std::string n;
  // The cast matters because tolower is undefined for negative char values.
  for (char c : raw) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const std::map<std::string, int> named = {
      {"escape", key::Escape}, {"esc", key::Escape}, {"back", key::Escape}, {"space", key::Space},
      {"return", key::Return}, {"enter", key::Return}, {"tab", key::Tab}, {"backspace", key::Backspace}};
  if (auto it = named.find(n); it != named.end()) return it->second;
  // The code is the lower-case character itself, so "A" gives 97 and "1" gives 49. A lone "f" ends
  // here, before the function keys.
  if (n.size() == 1 && (std::isalnum(static_cast<unsigned char>(n[0])))) return n[0];
  if (n.size() >= 2 && n[0] == 'f') {
    // "f5" gives 282 + 5 - 1 = 286. A word such as "fire" parses as 0 and "f13" is out of range,
    // so both end at -1.
    int f = std::atoi(n.c_str() + 1);
    if (f >= 1 && f <= 12) return key::F1 + f - 1;
  }
  return -1;
}

}  // namespace sh
