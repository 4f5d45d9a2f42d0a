/*
 * Turns SDL events and polled device state into the engine's named buttons, held keys and axes.
 * Events go through handle as they arrive: button changes are passed on at once or held back for a
 * frame, while mouse motion and wheel turns only add up. update then runs once before the engine
 * frame, lets out the releases that are due, reads the movement keys and sticks, and writes the
 * axes. Window-level requests are left as flags for the caller, and nothing here resets them.
 */
#include "platform/desktop/DesktopInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Input.h"

namespace sh::desktop {
namespace {

// Display text only: the mappings that act are in buttonForKey, buttonForPad, handle and update,
// so a changed key has to be changed here as well.
const Binding kBindings[] = {
    {"move", "W A S D / left stick"},      {"look", "mouse / right stick"},
    {"fire", "left mouse / right trigger"}, {"aim", "right mouse / left trigger; the sniper rifle's scope"},
    {"use", "F / X button"},                {"grenade", "G / Y button"},
    {"jump", "Space / A button"},           {"sprint", "Left Shift / left stick press"},
    {"crouch", "C / B button"},             {"prone", "Z / d-pad down"},
    {"lean-left", "Q / left shoulder"},     {"lean-right", "E / right shoulder"},
    {"toggle-camera", "V / right stick press; tap: first/third person, hold: orbit"},
    {"switch weapon", "Tab / d-pad right"}, {"reload", "R / d-pad left"},
    {"pause", "P / Start"},                 {"back", "Escape / Back"},
    {"zoom", "mouse wheel (third person)"},                {"full screen", "F11"},
    {"help", "F1"},                         {"debug view", "F3"},
};

// Null means the key drives no named button. W, A, S and D are absent because update polls them as
// the movement axes.
const char* buttonForKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_f: return "use";
    case SDLK_g: return "grenade";
    case SDLK_SPACE: return "jump";
    case SDLK_LSHIFT: return "sprint";
    case SDLK_c: return "crouch";
    case SDLK_z: return "prone";
    case SDLK_q: return "lean-left";
    case SDLK_e: return "lean-right";
    case SDLK_v: return "toggle-camera";
    case SDLK_p: return "pause";
    case SDLK_TAB: return "switch-weapon";
    case SDLK_r: return "reload";
    default: return nullptr;
  }
}

const char* buttonForPad(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return "jump";
    case SDL_CONTROLLER_BUTTON_B: return "crouch";
    case SDL_CONTROLLER_BUTTON_X: return "use";
    case SDL_CONTROLLER_BUTTON_Y: return "grenade";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "sprint";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "toggle-camera";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "lean-left";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "lean-right";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "prone";
    case SDL_CONTROLLER_BUTTON_START: return "pause";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "switch-weapon";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "reload";
    default: return nullptr;
  }
}

// Scales the raw reading to about -1..1 and drops the dead zone, so a stick that rests slightly
// off centre causes no drift. A reading of 4000 gives 0.12 and becomes 0; 8000 gives 0.24 and
// passes unscaled.
float stick(SDL_GameController* c, SDL_GameControllerAxis a) {
  float v = SDL_GameControllerGetAxis(c, a) / 32767.0f;
  return std::fabs(v) < 0.15f ? 0.0f : v;
}

}  // namespace

const Binding* bindings(int& count) {
  count = static_cast<int>(sizeof kBindings / sizeof kBindings[0]);
  return kBindings;
}

void DesktopInput::openController(int index) {
  // One controller is held at a time; another one that is plugged in meanwhile is ignored.
  if (!controller_ && SDL_IsGameController(index)) controller_ = SDL_GameControllerOpen(index);
}

void DesktopInput::setButton(const char* name, bool down) {
  std::string b = name;
  if (down) {
    Input::SetButton(b, true);
    pressedSinceFrame_.insert(b);
    // A new press cancels a release still waiting from an earlier tap; otherwise update would let
    // go of a button the player is holding again.
    releaseAfterFrame_.erase(b);
    releaseDue_.erase(b);
  } else if (pressedSinceFrame_.count(b)) {
    // The press has not been through an engine frame yet. The next update moves this release to
    // releaseDue_ and the one after it applies it, so the button stays down for exactly one engine
    // frame.
    releaseAfterFrame_.insert(b);
  } else {
    Input::SetButton(b, false);
  }
}

void DesktopInput::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: quitRequested = true; break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      SDL_Keycode k = e.key.keysym.sym;
      // Held keys send repeated key-down events; without this test, holding F11 would request the
      // switch again and again.
      if (down && !e.key.repeat) {
        if (k == SDLK_F11) fullscreenRequested = true;
        if (k == SDLK_F1) helpToggled = true;
        if (k == SDLK_F3) debugToggled = true;
      }
      if (k == SDLK_ESCAPE && down && !e.key.repeat) Input::PressKey(key::Escape);
      if (const char* b = buttonForKey(k)) setButton(b, down);
      // SDL gives keys without a character, such as the arrows and F1, codes far above 127, so
      // only the ASCII range is passed on as held keys.
      if (k >= 0 && k < 128 && !e.key.repeat) Input::SetKeyHeld(static_cast<int>(k), down);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.button == SDL_BUTTON_LEFT) setButton("fire", down);
      if (e.button.button == SDL_BUTTON_RIGHT) setButton("aim", down);
      break;
    }
    case SDL_MOUSEMOTION:
      mouseDx_ += static_cast<float>(e.motion.xrel);
      // SDL counts y downwards, so the sign is turned to make an upward movement positive.
      mouseDy_ -= static_cast<float>(e.motion.yrel);
      break;
    case SDL_MOUSEWHEEL: wheel_ += static_cast<float>(e.wheel.y) * 0.1f; break;
    case SDL_CONTROLLERDEVICEADDED: openController(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (controller_) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
        controller_ = nullptr;
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK && down) Input::PressKey(key::Escape);
      if (const char* b = buttonForPad(e.cbutton.button)) setButton(b, down);
      break;
    }
    default: break;
  }
}

void DesktopInput::update(bool mouseCaptured) {
  // Releases due from the previous round go first, then the waiting ones move up. The order
  // matters: swapped, a tap would be released before the engine frame had seen it.
  for (const std::string& b : releaseDue_) Input::SetButton(b, false);
  releaseDue_ = std::move(releaseAfterFrame_);
  // A moved-from set has no guaranteed content, so it is emptied explicitly.
  releaseAfterFrame_.clear();
  pressedSinceFrame_.clear();
  // Scancodes name physical positions, so movement stays on the same four keys under any keyboard
  // layout, unlike the keycodes in buttonForKey.
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  float h = (keys[SDL_SCANCODE_D] ? 1.0f : 0.0f) - (keys[SDL_SCANCODE_A] ? 1.0f : 0.0f);
  float v = (keys[SDL_SCANCODE_W] ? 1.0f : 0.0f) - (keys[SDL_SCANCODE_S] ? 1.0f : 0.0f);
  float lookX = mouseCaptured ? mouseDx_ * 0.1f : 0.0f;
  float lookY = mouseCaptured ? mouseDy_ * 0.1f : 0.0f;
  if (auto* c = static_cast<SDL_GameController*>(controller_)) {
    h += stick(c, SDL_CONTROLLER_AXIS_LEFTX);
    v -= stick(c, SDL_CONTROLLER_AXIS_LEFTY);
    lookX += stick(c, SDL_CONTROLLER_AXIS_RIGHTX) * 2.0f;
    lookY -= stick(c, SDL_CONTROLLER_AXIS_RIGHTY) * 2.0f;
    // With a controller open, these two buttons are set from polled state in every update. The
    // mouse term keeps a trigger at rest from releasing a mouse button that is held down.
    Input::SetButton("fire", SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 8000 ||
                                 (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK));
    Input::SetButton("aim", SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 8000 ||
                                (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_RMASK));
  }
  // Keys and stick add up, so W with the stick pushed fully forward gives 2 and is cut to 1. The
  // look axes are not clamped, since a fast mouse movement may exceed 1.
  Input::SetAxis("Horizontal", std::clamp(h, -1.0f, 1.0f));
  Input::SetAxis("Vertical", std::clamp(v, -1.0f, 1.0f));
  Input::SetAxis("Mouse X", lookX);
  Input::SetAxis("Mouse Y", lookY);
  Input::SetAxis("Mouse Scroll Wheel", wheel_);
  // Cleared even when the mouse is not captured, so movement made with a free pointer does not
  // swing the view once capture begins.
  mouseDx_ = mouseDy_ = wheel_ = 0;
}

}  // namespace sh::desktop
