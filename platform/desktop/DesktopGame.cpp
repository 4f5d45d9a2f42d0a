#include "platform/desktop/DesktopGame.h"

#include "platform/engine/app/FrameLog.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cctype>
#include <iostream>
#include <string>
#include <utility>

#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/GL.h"
#include "platform/desktop/Inspector.h"
#include "platform/desktop/OpenALAudio.h"
#include "platform/desktop/Overlays.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/UiPainter.h"
#include "platform/desktop/Window.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Screen.h"
#include "player/CameraControl.h"

namespace sh::desktop {
namespace {

void drawHelp() {
  int count = 0;
  const Binding* b = bindings(count);
  ImGui::SetNextWindowPos(ImVec2(20, 20), ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.85f);
  ImGui::Begin("Controls (F1)", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove);
  if (ImGui::BeginTable("bindings", 2)) {
    for (int i = 0; i < count; ++i) {
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(b[i].action);
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(b[i].keys);
    }
    ImGui::EndTable();
  }
  if (const CameraControl* view = CameraControl::main())
    ImGui::Text("view: %s person", view->thirdPersonActive ? "third" : "first");
  ImGui::End();
}

// A save that failed, told once in a window of its own at the top of the screen; it goes when
// the player presses OK, or after a while, since the mouse may be held by the view.
struct SaveProblemNotice {
  std::string text;
  Uint64 shownAt = 0;

  void draw(ImFont* font) {
    if (std::string problem = Prefs::TakeSaveProblem(); !problem.empty()) {
      text = std::move(problem);
      shownAt = SDL_GetTicks64();
    }
    if (text.empty()) return;
    if (SDL_GetTicks64() - shownAt > 10000) {
      text.clear();
      return;
    }
    ImGuiIO& io = ImGui::GetIO();
    float k = std::clamp(io.DisplaySize.y / 720.0f, 0.5f, 4.0f);
    ImGui::SetNextWindowPos({io.DisplaySize.x * 0.5f, 24 * k}, ImGuiCond_Always, {0.5f, 0.0f});
    ImGui::SetNextWindowBgAlpha(0.92f);
    ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin("Settings##saveProblem", nullptr, flags)) {
      if (font) ImGui::PushFont(font);
      ImGui::SetWindowFontScale(0.5f * k);  // the interface font is made for the HUD's large labels
      ImGui::TextUnformatted(text.c_str());
      ImGui::TextUnformatted("The game goes on and tries again at the next save.");
      if (ImGui::Button("OK", {80 * k, 0})) text.clear();
      ImGui::SetWindowFontScale(1.0f);
      if (font) ImGui::PopFont();
    }
    ImGui::End();
  }
};

// A software renderer allocates and frees large blocks every frame; the allocator would hand
// them back to the system at once and fault fresh pages in again the next frame (a fifth of the
// drawing thread's time). Freed memory is kept for reuse instead.
void keepFreedMemory() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
}

}  // namespace

struct DesktopGame::State {
  RunSettings settings;
  Window window;
  DesktopInput input;
  SceneRenderer renderer;
  UiPainter ui;
  Inspector inspector;
  bool help = false;
  bool debug = false;
  bool captured = false;
  bool focused = true;
  bool keepPixels = false;
  bool pointerOnUi = false;  // the left button went down on a control, not into the view
  SaveProblemNotice saveProblem;
  bool freshScene = false;  // a scene was loaded: its first frame has yet to run
  bool preparing = false;   // its drawing is being prepared behind the loading screen
  bool engineRan = false;

  float pixelsPerPoint() const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window.sdl(), &w, &h);
    return w > 0 ? static_cast<float>(window.width()) / static_cast<float>(w) : 1.0f;
  }
  // Engine screen point (pixels from the bottom-left) of a window point in SDL's coordinates.
  Vec2 screenPoint(float x, float y) const {
    float k = pixelsPerPoint();
    return {x * k, static_cast<float>(window.height()) - y * k};
  }
  void pointerEvent(const SDL_Event& e);
  void updateCapture();
  void drawLoadingScreen(int width, int height, float share);
};

// Black, as the menu's loading panel, with its caption and a bar that fills as the scene's
// drawing is prepared; a glint runs along the bar so that a long wait still shows life.
void DesktopGame::State::drawLoadingScreen(int width, int height, float share) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  window.beginImGuiFrame();
  ImDrawList& d = *ImGui::GetBackgroundDrawList();
  ImGuiIO& io = ImGui::GetIO();
  float k = std::clamp(io.DisplaySize.y / 720.0f, 0.25f, 4.0f);
  ImVec2 centre{io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f};
  ImFont* font = window.uiFont() ? window.uiFont() : ImGui::GetFont();
  const char* caption = "Loading...";
  float size = 36.0f * k;
  ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, caption);
  d.AddText(font, size, {centre.x - extent.x * 0.5f, centre.y - 40.0f * k - extent.y * 0.5f}, IM_COL32_WHITE, caption);
  float half = std::min(400.0f * k, io.DisplaySize.x * 0.4f), top = centre.y + 34.0f * k, bottom = top + 10.0f * k;
  share = std::clamp(share, 0.0f, 1.0f);
  d.AddRectFilled({centre.x - half, top}, {centre.x + half, bottom}, IM_COL32(40, 40, 40, 255), 5.0f * k);
  if (share > 0.0f)
    d.AddRectFilled({centre.x - half, top}, {centre.x - half + 2.0f * half * share, bottom}, IM_COL32(140, 140, 140, 255), 5.0f * k);
  float glint = static_cast<float>(std::fmod(static_cast<double>(SDL_GetTicks64()) / 900.0, 1.0));
  float gx = centre.x - half + 2.0f * half * glint;
  d.AddRectFilled({std::max(centre.x - half, gx - 30.0f * k), top}, {std::min(centre.x + half, gx + 30.0f * k), bottom},
                  IM_COL32(255, 255, 255, 50), 5.0f * k);
  window.endFrame(false);
}

void DesktopGame::State::pointerEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (!captured && e.button.button == SDL_BUTTON_LEFT && !ImGui::GetIO().WantCaptureMouse)
        pointerOnUi = ui.pointerDown(screenPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) ui.pointerUp();
      break;
    case SDL_MOUSEMOTION:
      if (!captured) {
        Vec2 p = screenPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        Input::SetMousePosition(p);
        ui.pointerMove(p);
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION: {
      Vec2 p{e.tfinger.x * static_cast<float>(window.width()), (1.0f - e.tfinger.y) * static_cast<float>(window.height())};
      if (e.type == SDL_FINGERDOWN) ui.pointerDown(p);
      else ui.pointerMove(p);
      break;
    }
    case SDL_FINGERUP: ui.pointerUp(); break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused = false;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused = true;
      break;
    default: break;
  }
}

void DesktopGame::State::updateCapture() {
  bool want = !settings.driver && focused && !help && !debug && playerInControl();
  if (want != captured) {
    // Some displays (virtual ones among them) cannot hold the mouse; the game goes on without.
    SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE);
    captured = want;
  }
}

DesktopGame::DesktopGame() : s_(std::make_unique<State>()) {}

DesktopGame::~DesktopGame() {
  if (s_->captured) SDL_SetRelativeMouseMode(SDL_FALSE);
  s_->renderer.shutdown();
  Application::SetUrlOpener({});
}

bool DesktopGame::open(const RunSettings& settings, std::string& reason) {
  State& s = *s_;
  s.settings = settings;
  // Touches arrive as touches; SDL would otherwise also report them as clicks.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  WindowSettings ws;
  ws.visible = !settings.hidden;
  ws.width = std::max(1, settings.width);
  ws.height = std::max(1, settings.height);
  if (!s.window.open(ws, reason)) return false;
  if (!s.renderer.init(reason)) {
    s.window.close();
    return false;
  }
  s.renderer.warmUp(s.window.width(), s.window.height());
  s.ui.setFont(s.window.uiFont());
  std::string audioReason;
  if (openAudioDevice(audioReason)) {
    setAudioBackendFactory(makeOpenALBackend);
  } else {
    Log::Write("sound off: " + audioReason);
  }
  Application::SetUrlOpener(Application::OpenWithSystemOpener);
  return true;
}

bool DesktopGame::frame(float dt) {
  State& s = *s_;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    s.pointerEvent(e);
    bool clickTaken = e.type == SDL_MOUSEBUTTONDOWN && s.pointerOnUi;
    if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT && s.pointerOnUi) {
      s.pointerOnUi = false;
      clickTaken = true;
    }
    bool mouse = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION;
    bool toolWindow = mouse && !s.captured && ImGui::GetIO().WantCaptureMouse;
    bool typing = (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && ImGui::GetIO().WantCaptureKeyboard;
    if (!clickTaken && !toolWindow && !typing) s.input.handle(e);
  }
  if (s.input.fullscreenRequested) s.window.toggleFullscreen();
  if (s.input.helpToggled) s.help = !s.help;
  if (s.input.debugToggled) s.debug = !s.debug;
  s.input.fullscreenRequested = s.input.helpToggled = s.input.debugToggled = false;
  if (s.input.quitRequested) return false;

  int w = s.window.width(), h = s.window.height();
  Screen::SetResolution(w, h);
  // A frame whose picture is kept finishes any preparation first, so it shows the game.
  double budget = s.keepPixels ? 0.0 : s.settings.prepareBudgetMs;
  if (s.preparing) {
    s.preparing = !s.renderer.prepare(budget);
    if (s.preparing) {
      s.engineRan = false;
      s.drawLoadingScreen(w, h, s.renderer.preparedShare());
      return !Application::quitRequested();
    }
  }
  // A fresh scene whose first frame would wait for work started ahead of it (its navigation
  // bake) waits behind the loading screen instead, the game not running.
  if (s.freshScene && budget > 0 && Engine::get().workingAhead()) {
    s.engineRan = false;
    s.drawLoadingScreen(w, h, 0.0f);
    return !Application::quitRequested();
  }
  s.input.update(s.captured);
  if (s.settings.driver && !s.settings.driver()) return false;
  int scenesBefore = Engine::get().scenesLoaded();
  Engine::get().frame(dt);
  s.engineRan = true;
  s.updateCapture();
  bool loaded = Engine::get().scenesLoaded() != scenesBefore;
  if (s.freshScene && !loaded) {
    // The fresh scene's first frame has run and switched its content on: its drawing is
    // prepared now, behind the loading screen unless it is quickly done (the menus).
    s.freshScene = false;
    s.renderer.beginPreparing();
    s.preparing = !s.renderer.prepare(budget > 0 ? std::min(budget, 2.0) : 0.0);
    if (s.preparing) {
      s.drawLoadingScreen(w, h, s.renderer.preparedShare());
      return !Application::quitRequested();
    }
  }
  if (loaded) {
    s.freshScene = true;
    // The old picture stays up: the fresh scene has not started, and its first drawing would
    // build and upload everything at once.
    if (budget > 0) return !Application::quitRequested();
  }

  s.renderer.draw(w, h, s.debug);
  s.window.beginImGuiFrame();
  float ppp = s.pixelsPerPoint();
  drawScopeView(*ImGui::GetBackgroundDrawList(), ppp);
  drawWorldOverlays(*ImGui::GetBackgroundDrawList(), ppp, s.window.uiFont());
  s.ui.draw(*ImGui::GetBackgroundDrawList(), ppp);
  drawOverlays(*ImGui::GetBackgroundDrawList(), playerInControl(), s.window.uiFont());
  s.saveProblem.draw(s.window.uiFont());
  if (s.help) drawHelp();
  if (s.debug) s.inspector.draw();
  s.window.endFrame(s.keepPixels);
  s.keepPixels = false;
  return !Application::quitRequested();
}

void DesktopGame::keepNextFrame() { s_->keepPixels = true; }

bool DesktopGame::screenshot(const std::string& path, std::string& reason) { return s_->window.screenshot(path, reason); }

std::vector<unsigned char> DesktopGame::readPixels(int& width, int& height) const {
  return s_->window.readPixels(width, height);
}

void DesktopGame::clickAt(int x, int y) {
  // The pointer goes there first, as a player's does: the interface windows take clicks only
  // where the pointer is seen to hover.
  SDL_WarpMouseInWindow(s_->window.sdl(), x, y);
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.windowID = SDL_GetWindowID(s_->window.sdl());
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = x;
  e.button.y = y;
  e.button.windowID = SDL_GetWindowID(s_->window.sdl());
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}

bool DesktopGame::mouseCaptured() const { return s_->captured; }
bool DesktopGame::engineRan() const { return s_->engineRan; }
void DesktopGame::setHelpShown(bool shown) { s_->help = shown; }
void DesktopGame::setDebugView(bool shown) { s_->debug = shown; }
int DesktopGame::drawnRenderers() const { return s_->renderer.drawnCount(); }
long DesktopGame::drawnTriangles() const { return s_->renderer.drawnTriangles(); }
const std::string& DesktopGame::rendererName() const { return s_->renderer.glRenderer(); }

bool isSoftwareRenderer(const std::string& glRenderer) {
  std::string name = glRenderer;
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* word : {"llvmpipe", "softpipe", "swrast", "swiftshader", "software"})
    if (name.find(word) != std::string::npos) return true;
  return false;
}

int startingQualityLevel(const std::string& glRenderer, const std::string& requested) {
  if (!requested.empty()) {
    int named = QualitySettings::LevelNamed(requested);
    if (named >= 0) return named;
  }
  return isSoftwareRenderer(glRenderer) ? 0 : QualitySettings::GetQualityLevel();
}

int RunDesktopGame(const RunSettings& settings, bool& noWindow) {
  noWindow = false;
  keepFreedMemory();
  DesktopGame game;
  std::string reason;
  if (!game.open(settings, reason)) {
    std::cerr << "hunt: " << reason << "\n";
    noWindow = true;
    return 0;
  }
  if (settings.opened) settings.opened();
  // Saves are written on a thread of their own while the window runs, so that a slow disk
  // never holds up a frame; the last of them is written before the run ends.
  struct BackgroundSaves {
    BackgroundSaves() { Prefs::SaveInBackground(true); }
    ~BackgroundSaves() { Prefs::SaveInBackground(false); }
  } backgroundSaves;
  // The audio services are made with the engine: start it afresh with the OpenAL backend.
  Engine::reset();
  int quality = startingQualityLevel(game.rendererName(), settings.quality);
  if (quality != QualitySettings::GetQualityLevel()) {
    QualitySettings::SetQualityLevel(quality, true);
    if (settings.quality.empty())
      Log::Write("graphics quality " + QualitySettings::current().name + " to start with: " + game.rendererName() +
                 " draws in software");
  }
  if (SceneManager::sceneCount() > 0) SceneManager::LoadScene(0);
  FrameLog log;
  if (!settings.frameLog.empty() && !log.open(settings.frameLog, reason)) {
    std::cerr << "hunt: " << reason << "\n";
    return 1;
  }
  bool fixed = settings.fixedStep || settings.frames > 0;
  Uint64 last = SDL_GetPerformanceCounter();
  // Frames are counted when the game ran in them: a screenshot of frame N shows the same moment
  // however long the loading screens stayed up.
  int frame = 0;
  for (;;) {
    Uint64 now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency());
    last = now;
    if (fixed) dt = 1.0f / 60.0f;  // fixed steps make screenshots and bot runs reproducible
    bool lastFrame = settings.frames > 0 && frame + 1 >= settings.frames;
    if (lastFrame) game.keepNextFrame();
    bool going = game.frame(std::clamp(dt, 0.0f, 0.25f));
    if (log.isOpen())
      log.frame(1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - now) /
                    static_cast<double>(SDL_GetPerformanceFrequency()),
                game.engineRan());
    if (!going) break;
    if (!game.engineRan()) continue;
    ++frame;
    if (lastFrame) {
      if (!settings.screenshot.empty() && !game.screenshot(settings.screenshot, reason)) {
        std::cerr << "hunt: " << reason << "\n";
        return 1;
      }
      return 0;
    }
  }
  // The game quit, the window closed or the bot ended before the frame asked for.
  if (!settings.screenshot.empty()) {
    std::cerr << "hunt: the run ended at frame " << frame + 1 << ", before frame " << settings.frames
              << "; no screenshot was written to " << settings.screenshot << "\n";
    return 1;
  }
  return 0;
}

}  // namespace sh::desktop
