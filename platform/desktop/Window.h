#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context and Dear ImGui on top.
#include <string>
#include <vector>

struct SDL_Window;
struct ImFont;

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
  // Draws ImGui and swaps; with keepPixels the finished picture is kept for readPixels first.
  void endFrame(bool keepPixels = false);
  // The last kept frame as RGBA rows, top row first (empty when none was kept).
  const std::vector<unsigned char>& readPixels(int& width, int& height) const;
  // Writes the last kept frame into a PNG file.
  bool screenshot(const std::string& path, std::string& reason) const;
  SDL_Window* sdl() const { return window_; }
  // The font of the game's own text (a scalable face when the system has one).
  ImFont* uiFont() const { return uiFont_; }

 private:
  void loadFonts();
  void keepBackBuffer();
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool imgui_ = false;
  ImFont* uiFont_ = nullptr;
  std::vector<unsigned char> kept_;
  int keptWidth_ = 0, keptHeight_ = 0;
};

}  // namespace sh::desktop
