#pragma once
// Command-line options of hunt.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sh {

struct Options {
  enum class Mode { Game, Console, Autoplay };
  Mode mode = Mode::Game;
  std::string script;   // console script; empty or "-" for standard input
  std::string dataDir;  // settings folder
  std::optional<std::uint32_t> seed;
  bool headless = false;
  static constexpr int kDefaultLevels = 4;
  int levels = kDefaultLevels;  // autoplay: how many levels to play
  std::string screenshot;
  int frames = 0;
  std::string frameLog;  // write each frame's time here (benchmarks)
  int width = 1280, height = 720;  // window size
  std::string quality;   // graphics quality level to start at; empty: the display's own choice
  bool help = false;
};

bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
std::string usageText();
// The usage, every option with its default, the data folder these options lead to and how it was
// chosen, and where the log goes.
std::string helpText(const Options& opt);
// The window where one can be opened, else the headless autoplay; returns the exit status.
int runGame(const Options& opt);

}  // namespace sh
