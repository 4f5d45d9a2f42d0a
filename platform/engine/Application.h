#pragma once
// The application: quitting (the front end ends its loop once asked) and opening external links.
#include <functional>
#include <string>

#include "platform/engine/Engine.h"

namespace sh {

class Application {
 public:
  using UrlOpener = std::function<void(const std::string& url)>;

  static void Quit() { Engine::get().requestQuit(); }
  static bool quitRequested() { return Engine::get().quitRequested(); }

  // Opens a web link: only http and https addresses (scheme in any case) without control
  // characters or spaces go to the opener; anything else, an empty address included, is refused
  // with one log line. Returns whether the link was handed on.
  static bool OpenURL(const std::string& url);
  // Whether OpenURL would hand the address on.
  static bool IsOpenableUrl(const std::string& url);
  // Replaces what opens a link; an empty function restores the headless one, which logs
  // "open url: URL".
  static void SetUrlOpener(UrlOpener opener);
  // Hands the address as one argument to the desktop's opener (xdg-open), without a shell.
  static void OpenWithSystemOpener(const std::string& url);
};

}  // namespace sh
