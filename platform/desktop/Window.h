#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context and Dear ImGui on top.
#include <string>

struct SDL_Window;

namespace sh::desktop {

struct WindowSettings {
  int width = 1280;
  int height = 720;
  bool visible = true;
  std::string title = "Savanna Hunt";
};

class Window {
 public:
  // Returns false with a readable reason when no window or no GL 3.3 context can be had.
  bool open(const WindowSettings& settings, std::string& reason);
  void close();
  ~Window() { close(); }

  void toggleFullscreen();
  // Drawable size in pixels, never below 1 x 1.
  int width() const;
  int height() const;
  void beginImGuiFrame();
  void endFrame();  // draws ImGui and swaps
  // Reads the back buffer of the last drawn frame into a PNG file.
  bool screenshot(const std::string& path, std::string& reason) const;
  SDL_Window* sdl() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool imgui_ = false;
};

}  // namespace sh::desktop
