/*
 * Turns the command-line words into an Options value in one pass, then checks the combinations
 * that no single option can judge, and composes the usage and help texts. Parsing stops at the
 * first problem with false and a message in error; whatever was set before it stays in out, so a
 * caller must not use out after a failure. Options may come in any order, and the last of
 * --console and --autoplay decides the mode.
 */
#include "app/Options.h"

#include <cstdlib>

#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/render/RenderSettings.h"

namespace sh {

namespace {
// Accepts the text only if strtoll used all of it, so "12x" fails. The empty string is refused
// first because strtoll would stop at its terminator and it would pass as 0. A number too large
// for long long comes back as the largest one and still returns true, which leaves the refusal to
// the caller's range check.
bool wholeNumber(const std::string& s, long long& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtoll(s.c_str(), &end, 10);
  return *end == '\0';
}

std::string qualityNames() {
  std::string names;
  for (const std::string& n : QualitySettings::names()) names += (names.empty() ? "" : ", ") + n;
  return names;
}
}  // namespace

bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moving i on makes the loop skip the word taken here. That word is taken whatever it looks
    // like: "--data-dir --seed" names a folder "--seed". The reference a was bound before i moved,
    // so messages still name the option.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    // A number out of range is still written to into, so callers copy it to out only after
    // success.
    auto number = [&](long long min, long long max, long long& into) {
      std::string text;
      if (!value(text)) return false;
      if (!wholeNumber(text, into) || into < min || into > max) {
        error = a + " takes a whole number from " + std::to_string(min) + " to " + std::to_string(max);
        return false;
      }
      return true;
    };
    long long n = 0;
    if (a == "--console") {
      out.mode = Options::Mode::Console;
      // The script is optional, so the next word is left alone if it starts with two dashes:
      // "--console run.txt" takes run.txt, while "--console --seed 5" leaves --seed for the next
      // round.
      if (i + 1 < args.size() && (args[i + 1].rfind("--", 0) != 0 || args[i + 1] == "-")) out.script = args[++i];
    } else if (a == "--autoplay") {
      out.mode = Options::Mode::Autoplay;
    } else if (a == "--headless") {
      out.headless = true;
    } else if (a == "--data-dir") {
      if (!value(out.dataDir)) return false;
    } else if (a == "--seed") {
      // The upper bound is the largest 32-bit unsigned value, so the cast below loses nothing.
      if (!number(0, 4294967295LL, n)) return false;
      out.seed = static_cast<std::uint32_t>(n);
    } else if (a == "--levels") {
      if (!number(1, 10, n)) return false;
      out.levels = static_cast<int>(n);
    } else if (a == "--screenshot") {
      if (!value(out.screenshot)) return false;
    } else if (a == "--frame-log") {
      if (!value(out.frameLog)) return false;
    } else if (a == "--frames") {
      if (!number(1, 1000000, n)) return false;
      out.frames = static_cast<int>(n);
    } else if (a == "--window-size") {
      std::string text;
      if (!value(text)) return false;
      size_t x = text.find('x');
      long long w = 0, h = 0;
      // The missing x is tested first, since the substr calls rely on its position. "1280x" fails
      // on its empty height and "1x2x3" on "2x3", and the limits are compared only once both
      // numbers have been read.
      if (x == std::string::npos || !wholeNumber(text.substr(0, x), w) || !wholeNumber(text.substr(x + 1), h) || w < 1 ||
          h < 1 || w > 16384 || h > 16384) {
        error = "--window-size takes WIDTHxHEIGHT in pixels, each from 1 to 16384 (e.g. 1280x720)";
        return false;
      }
      out.width = static_cast<int>(w);
      out.height = static_cast<int>(h);
    } else if (a == "--quality") {
      std::string name;
      if (!value(name)) return false;
      int index = QualitySettings::LevelNamed(name);
      if (index < 0) {
        error = "--quality takes one of " + qualityNames() + " (not '" + name + "')";
        return false;
      }
      // Keeps the name from the engine's list rather than the text that was typed.
      out.quality = QualitySettings::levels()[static_cast<size_t>(index)].name;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad option later in the line still gives an error instead
      // of the help.
      out.help = true;
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  // Checked after the loop so that the two options can come in either order. Zero can only mean
  // that --frames was absent, as the option itself accepts nothing below 1.
  if (!out.screenshot.empty() && out.frames == 0) {
    error = "--screenshot needs --frames N";
    return false;
  }
  if (!out.screenshot.empty() && (out.headless || out.mode == Options::Mode::Console)) {
    error = "--screenshot needs the window; it cannot be taken with --headless or --console";
    return false;
  }
  return true;
}

std::string usageText() {
  return "usage: hunt [--data-dir DIR] [--seed S] [--window-size WxH]\n"
         "       hunt --console [SCRIPT] [--data-dir DIR] [--seed S]\n"
         "       hunt --autoplay [--headless] [--levels N] [--seed S] [--data-dir DIR]\n"
         "       hunt [--autoplay] [--quality LEVEL] [--window-size WxH]\n"
         "       hunt [--autoplay] --screenshot FILE --frames N\n"
         "The game opens a window where there is a display; without one it plays the first\n"
         "levels headless and prints their results.\n";
}

// A folder given in the options is shown as it was typed; otherwise Prefs supplies both the folder
// and the reason for choosing it.
std::string helpText(const Options& opt) {
  std::string dir, source;
  if (!opt.dataDir.empty()) {
    dir = opt.dataDir;
    source = "--data-dir";
  } else {
    Prefs::DataDirChoice choice = Prefs::ChooseDefaultDataDir();
    dir = choice.dir;
    source = choice.source;
  }
  const std::string levels = std::to_string(Options::kDefaultLevels);
  return usageText() +
         "\n"
         "options:\n"
         "  --data-dir DIR      the data folder: progress and settings (settings.json) and the log\n"
         "  --seed S            seed of the game's random draws, 0 to 4294967295 (default " +
         std::to_string(Random::kDefaultSeed) +
         ")\n"
         "  --console [SCRIPT]  run console commands from SCRIPT (standard input when absent or -)\n"
         "  --autoplay          a bot plays from the title through the menus into the levels\n"
         "  --headless          no window: the bot plays\n"
         "  --levels N          levels the bot plays, 1 to 10 (default " +
         levels +
         ")\n"
         "  --screenshot FILE   write a PNG of frame N (--frames N) and quit\n"
         "  --frame-log FILE    write every frame's wall time in milliseconds, game time, scene\n"
         "                      and load time to FILE, one line a frame (for ./run bench)\n"
         "  --window-size WxH   window size in pixels (default 1280x720)\n"
         "  --quality LEVEL     graphics quality to start at: " + qualityNames() +
         " (default: the lowest\n"
         "                      on a software renderer, otherwise the highest)\n"
         "  --help, -h          this text\n"
         "\n"
         "data folder: " +
         dir + " (from " + source +
         ")\n"
         "  chosen by --data-dir DIR, else $SAVANNA_HUNT_DATA, else $XDG_DATA_HOME/savanna-hunt,\n"
         "  else ~/.local/share/savanna-hunt. The console reads and writes its settings there too.\n"
         "  The bot starts from a fresh store of its own unless --data-dir names one.\n"
         "log: " +
         dir +
         "/hunt.log\n"
         "  the window and the bot append to it; past 1 MiB it is moved to hunt.log.1 (replacing the\n"
         "  older one) and begun afresh. The headless game without --autoplay prints its log to\n"
         "  standard output instead, and the console shows it with its log command.\n";
}

}  // namespace sh
