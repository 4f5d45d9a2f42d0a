#pragma once
// Quitting the application; the front end ends its loop once asked.
#include "platform/engine/Engine.h"

namespace sh {

class Application {
 public:
  static void Quit() { Engine::get().requestQuit(); }
  static bool quitRequested() { return Engine::get().quitRequested(); }
};

}  // namespace sh
