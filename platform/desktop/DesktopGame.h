#pragma once
// The desktop game loop: window, input, engine frames, drawing and sound.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sh::desktop {

struct RunSettings {
  std::string screenshot;  // write a PNG after `frames` frames, then quit
  int frames = 0;          // 0: run until the player quits
  bool hidden = false;     // no visible window (smoke tests)
  int width = 1280, height = 720;
  bool fixedStep = false;  // frames of exactly 1/60 s (reproducible runs); implied by `frames`
  // Something else drives the player (the autoplay bot): called before every engine frame, after
  // the devices' input; the mouse is never captured. The loop ends when it returns false.
  std::function<bool()> driver;
  std::string frameLog;    // write every frame's time here (see FrameLog)
  std::string quality;     // the quality level to start at; empty: chosen for the display
  // A fresh scene's drawing is prepared behind a loading screen, with this much of each frame
  // spent uploading (the game waits meanwhile); 0 prepares it all in the frame that first draws
  // it (tests that count frames).
  double prepareBudgetMs = 0;
  // Called once the window is open, before the first frame: work for other threads starts here,
  // since opening the window may fork a helper process, which must not happen with threads running.
  std::function<void()> opened;
};

// Whether an OpenGL renderer's name is one that draws in software on the processor.
bool isSoftwareRenderer(const std::string& glRenderer);
// The quality level a run starts at: the one asked for by name, else the lowest on a software
// renderer (the others cost it more than a frame's time), else the engine's own start.
int startingQualityLevel(const std::string& glRenderer, const std::string& requested);

// Returns the exit status; sets `noWindow` (and returns 0) when no window could be opened, so the
// caller can fall back to the headless game.
int RunDesktopGame(const RunSettings& settings, bool& noWindow);

// The front end one frame at a time, for the loop above and for tests that drive it.
class DesktopGame {
 public:
  DesktopGame();
  ~DesktopGame();
  // Opens the window and the renderer, installs the sound backend (silent without a device) and
  // the system link opener. False with a reason when there is no window or no GL 3.3.
  bool open(const RunSettings& settings, std::string& reason);
  // Handles the pending window events, runs one engine frame of dt seconds and draws it.
  // Returns false once the player closed the window or the game asked to quit. While a fresh
  // scene is prepared the engine does not run and the loading screen is drawn instead.
  bool frame(float dt);
  // Whether the last frame ran the engine (rather than only drawing the loading screen).
  bool engineRan() const;
  // Keeps the picture of the next frame for screenshot and readPixels.
  void keepNextFrame();
  // Writes the kept frame as a PNG.
  bool screenshot(const std::string& path, std::string& reason);
  // The kept frame as RGBA rows, top row first.
  std::vector<unsigned char> readPixels(int& width, int& height) const;
  // A left click (or a touch) at a window point in pixels from the top-left, as the player makes it.
  void clickAt(int x, int y);
  // Whether the view holds the mouse (relative motion) this frame.
  bool mouseCaptured() const;
  void setHelpShown(bool shown);
  void setDebugView(bool shown);
  int drawnRenderers() const;
  // The triangles the last frame's 3-D view handed to the driver, every pass together.
  long drawnTriangles() const;
  // The OpenGL renderer's name, as the driver gives it.
  const std::string& rendererName() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace sh::desktop
