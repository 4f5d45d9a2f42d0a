#include "platform/desktop/DesktopGame.h"

#include <SDL2/SDL.h>

#include <iostream>

#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/GL.h"
#include "platform/desktop/Window.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"

namespace sh::desktop {
namespace {

void drawHelp() {
  int count = 0;
  const Binding* b = bindings(count);
  ImGui::SetNextWindowPos(ImVec2(20, 20), ImGuiCond_Always);
  ImGui::Begin("Controls (F1)", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove);
  for (int i = 0; i < count; ++i) ImGui::Text("%-14s %s", b[i].action, b[i].keys);
  ImGui::End();
}

}  // namespace

int RunDesktopGame(const RunSettings& settings, bool& noWindow) {
  noWindow = false;
  Window window;
  std::string reason;
  WindowSettings ws;
  ws.visible = !settings.hidden;
  if (!window.open(ws, reason)) {
    std::cerr << "hunt: " << reason << "\n";
    noWindow = true;
    return 0;
  }
  DesktopInput input;
  bool help = false;
  if (SceneManager::sceneCount() > 0) SceneManager::LoadScene(0);
  Uint64 last = SDL_GetPerformanceCounter();
  int frame = 0;
  while (!Application::quitRequested() && !input.quitRequested) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      ImGui_ImplSDL2_ProcessEvent(&e);
      input.handle(e);
    }
    if (input.fullscreenRequested) window.toggleFullscreen();
    if (input.helpToggled) help = !help;
    input.fullscreenRequested = input.helpToggled = input.debugToggled = false;
    input.update(SDL_GetRelativeMouseMode());

    Uint64 now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency());
    last = now;
    if (settings.frames > 0) dt = 1.0f / 60.0f;  // fixed steps make screenshots reproducible
    Engine::get().frame(dt);

    glViewport(0, 0, window.width(), window.height());
    glClearColor(0.55f, 0.7f, 0.85f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window.beginImGuiFrame();
    if (help) drawHelp();
    window.endFrame();

    if (settings.frames > 0 && ++frame >= settings.frames) {
      if (!settings.screenshot.empty() && !window.screenshot(settings.screenshot, reason)) {
        std::cerr << "hunt: " << reason << "\n";
        return 1;
      }
      break;
    }
  }
  return 0;
}

}  // namespace sh::desktop
