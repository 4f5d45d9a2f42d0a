#include <chrono>
#include <iostream>

#include "app/Autoplay.h"
#include "app/Options.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/app/FrameLog.h"
#include "flow/SettingsKeys.h"
#include "scenes/GameScenes.h"

#ifdef SH_HAVE_DESKTOP
#include "platform/desktop/DesktopGame.h"
#endif

namespace sh {

namespace {

// The bot's run starts from a fresh store of its own unless a data folder was named, so that
// it never touches the player's progress.
void freshStoreForBot(const Options& opt) {
  if (opt.dataDir.empty()) Prefs::UseMemory();
}

// The bot's verdict, with one line on standard error when the run failed.
int botStatus(const Autoplay& bot) {
  if (!bot.finished()) {
    std::cerr << "hunt: the autoplay run did not finish" << std::endl;
    return 1;
  }
  if (bot.exitStatus() != 0) std::cerr << "hunt: the bot lost a level" << std::endl;
  return bot.exitStatus();
}

// Every level's countdown is at most a few minutes: a run that goes on past this is stuck.
long autoplayFrameLimit(int levels) { return 60L * 60 * 10 * levels; }

// Frames of 1/60 s as fast as the machine runs them, until the bot is done.
int runHeadlessAutoplay(const Options& opt) {
  freshStoreForBot(opt);
  Engine::get().setPresenting(false);  // nothing draws: the figures' limbs and the HUD's aim wait
  // The levels' ground and the game's sounds are made ahead, as the window does, while the bot
  // plays the first levels.
  SceneContentAhead ahead(Prefs::GetInt(keys::Level));
  Autoplay bot(opt.levels, std::cout);
  if (SceneManager::sceneCount() == 0) {
    std::cerr << "hunt: no scenes to play\n";
    return 1;
  }
  FrameLog log;
  std::string reason;
  if (!opt.frameLog.empty() && !log.open(opt.frameLog, reason)) {
    std::cerr << "hunt: " << reason << "\n";
    return 1;
  }
  SceneManager::LoadScene(0);
  const long frameLimit = autoplayFrameLimit(opt.levels);
  for (long frame = 0; frame < frameLimit && !Engine::get().quitRequested(); ++frame) {
    auto start = std::chrono::steady_clock::now();
    if (!bot.step()) break;
    Engine::get().frame(1.0f / 60.0f);
    if (log.isOpen())
      log.frame(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return botStatus(bot);
}

}  // namespace

int runGame(const Options& opt) {
  bool autoplay = opt.mode == Options::Mode::Autoplay;
#ifdef SH_HAVE_DESKTOP
  if (!opt.headless) {
    desktop::RunSettings run;
    run.screenshot = opt.screenshot;
    run.frameLog = opt.frameLog;
    run.frames = opt.frames;
    run.width = opt.width;
    run.height = opt.height;
    run.quality = opt.quality;
    run.prepareBudgetMs = 8.0;
    std::unique_ptr<Autoplay> bot;
    if (autoplay) {
      freshStoreForBot(opt);
      bot = std::make_unique<Autoplay>(opt.levels, std::cout);
      run.fixedStep = true;
      run.driver = [&bot, frame = 0L, limit = autoplayFrameLimit(opt.levels)]() mutable {
        return ++frame <= limit && bot->step();
      };
    }
    // The levels' ground and the game's sounds are made ahead, so that no level start in the
    // window waits for them; their threads start once the window is open, because opening it can
    // fork a helper process (the desktop bus), and a fork beside running threads can hang.
    std::unique_ptr<SceneContentAhead> ahead;
    run.opened = [&ahead] { ahead = std::make_unique<SceneContentAhead>(Prefs::GetInt(keys::Level)); };
    bool noWindow = false;
    int status = desktop::RunDesktopGame(run, noWindow);
    if (!noWindow) {
      // A run cut short by its frame count (a screenshot) is fine; a stuck or closed one is not.
      if (bot && (bot->finished() || opt.frames == 0)) return std::max(status, botStatus(*bot));
      return status;
    }
    if (!opt.screenshot.empty()) {
      std::cerr << "hunt: no window could be opened, so no screenshot was written to " << opt.screenshot << "\n";
      return 1;
    }
    std::cerr << "hunt: no window could be opened; playing the first levels headless instead\n";
  }
#else
  if (!opt.headless) std::cerr << "hunt: built without the desktop front end; playing the first levels headless\n";
#endif
  return runHeadlessAutoplay(opt);
}

}  // namespace sh
