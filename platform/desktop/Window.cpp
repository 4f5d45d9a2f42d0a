#include "platform/desktop/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <vector>

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <stb_image_write.h>

#include "platform/desktop/GL.h"

namespace sh::desktop {

namespace {
// Scalable faces tried for the game's text, in order; ImGui's built-in bitmap face otherwise.
const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
}  // namespace

void Window::loadFonts() {
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->AddFontDefault();  // tool windows: help, inspector
  uiFont_ = io.Fonts->Fonts[0];
  for (const char* file : kFontFiles) {
    if (SDL_RWops* f = SDL_RWFromFile(file, "rb")) {
      SDL_RWclose(f);
      if (ImFont* font = io.Fonts->AddFontFromFileTTF(file, 48.0f)) {
        uiFont_ = font;
        break;
      }
    }
  }
}

bool Window::open(const WindowSettings& s, std::string& reason) {
  // Without a display SDL falls back to drivers that draw nowhere (or take over the console);
  // a player gets a window only where a desktop session runs, unless a driver is named.
  bool driverNamed = SDL_getenv("SDL_VIDEODRIVER") && *SDL_getenv("SDL_VIDEODRIVER");
  bool display = (SDL_getenv("DISPLAY") && *SDL_getenv("DISPLAY")) || (SDL_getenv("WAYLAND_DISPLAY") && *SDL_getenv("WAYLAND_DISPLAY"));
  if (!display && !driverNamed) {
    reason = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    reason = std::string("no display: ") + SDL_GetError();
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (!s.visible) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height, flags);
  if (!window_) {
    reason = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    reason = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    close();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  SDL_GL_SetSwapInterval(1);
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no layout file next to the game
  ImGui::StyleColorsDark();
  loadFonts();
  ImGui_ImplSDL2_InitForOpenGL(window_, context_);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  imgui_ = true;
  return true;
}

void Window::close() {
  if (imgui_) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    imgui_ = false;
  }
  if (context_) {
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
  }
  if (window_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
}

void Window::toggleFullscreen() {
  if (!window_) return;
  bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

int Window::width() const {
  int w = 1, h = 1;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return std::max(1, w);
}

int Window::height() const {
  int w = 1, h = 1;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return std::max(1, h);
}

void Window::beginImGuiFrame() {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
}

void Window::endFrame(bool keepPixels) {
  ImGui::Render();
  glViewport(0, 0, width(), height());
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  if (keepPixels) keepBackBuffer();
  SDL_GL_SwapWindow(window_);
}

// Reads the back buffer before the swap: what the front buffer holds afterwards is up to the
// window system (an unmapped or covered window has no defined pixels there).
void Window::keepBackBuffer() {
  int w = keptWidth_ = width(), h = keptHeight_ = height();
  size_t row = static_cast<size_t>(w) * 4;
  kept_.assign(row * static_cast<size_t>(h), 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, kept_.data());
  for (size_t i = 3; i < kept_.size(); i += 4) kept_[i] = 255;  // the picture is opaque whatever GL kept in alpha
  // GL reads bottom-up.
  for (int y = 0; y < h / 2; ++y)
    std::swap_ranges(kept_.begin() + static_cast<long>(row * y), kept_.begin() + static_cast<long>(row * (y + 1)),
                     kept_.begin() + static_cast<long>(row * (h - 1 - y)));
}

const std::vector<unsigned char>& Window::readPixels(int& w, int& h) const {
  w = keptWidth_;
  h = keptHeight_;
  return kept_;
}

bool Window::screenshot(const std::string& path, std::string& reason) const {
  if (kept_.empty()) {
    reason = "no frame was drawn to save in " + path;
    return false;
  }
  if (!stbi_write_png(path.c_str(), keptWidth_, keptHeight_, 4, kept_.data(), keptWidth_ * 4)) {
    reason = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace sh::desktop
