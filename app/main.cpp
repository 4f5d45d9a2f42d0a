// hunt: the game's executable. Console runner (--console), and the desktop front end and the
// headless autoplay where they are built.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/EngineCheck.h"
#include "app/KitCheck.h"
#include "app/NpcCheck.h"
#include "app/Options.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/hooks.h"
#include "scenes/GameScenes.h"

namespace {

int runConsole(const sh::Options& opt) {
  sh::RegisterEngineCheckScene();
  sh::RegisterKitCheckScene();
  sh::RegisterNpcCheckScene();
  sh::Console console(std::cout);
  int status;
  if (opt.script.empty() || opt.script == "-") {
    // A person at a terminal gets a prompt and a session that survives a typo.
    bool interactive = ::isatty(STDIN_FILENO) == 1;
    status = console.run(std::cin, interactive);
  } else {
    std::ifstream in(opt.script);
    if (!in) {
      std::cerr << "hunt: cannot open console script " << opt.script << "\n";
      return 2;
    }
    status = console.run(in);
  }
  if (status == 1) std::cerr << "hunt: the console script stopped at a failed expectation\n";
  if (status == 2) std::cerr << "hunt: the console script stopped at a line it could not run\n";
  sh::Prefs::SaveIfChanged();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  sh::Options opt;
  std::string error;
  if (!sh::parseOptions(std::vector<std::string>(argv + 1, argv + argc), opt, error)) {
    std::cerr << "hunt: " << error << "\n" << sh::usageText();
    return 2;
  }
  if (opt.help) {
    std::cout << sh::helpText(opt);
    return 0;
  }
  if (opt.seed) sh::Random::Seed(*opt.seed);
  std::string dataDir = opt.dataDir.empty() ? sh::Prefs::DefaultDataDir() : opt.dataDir;

  // The headless game writes its log to standard output; the window and the autoplay (which
  // prints its own results) append it to hunt.log in the data folder, kept under 1 MiB. The sinks
  // come first, so that what the store says about its file is logged.
  if (opt.mode == sh::Options::Mode::Game && opt.headless) sh::Log::AddStdoutSink();
  else if (opt.mode != sh::Options::Mode::Console) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    std::string problem;
    if (!sh::Log::AddFileSink(dataDir + "/hunt.log", sh::Log::kFileLimit, &problem))
      std::cerr << "hunt: the log " << dataDir << "/hunt.log cannot be written: " << problem << "; the game goes on without it\n";
  }
  sh::Prefs::UseFile(dataDir + "/settings.json");
  sh::RegisterGameScenes();
  sh::InstallGameHooks();

  int status = 0;
  if (opt.mode == sh::Options::Mode::Console) {
    status = runConsole(opt);
  } else {
    status = sh::runGame(opt);
  }
  sh::Prefs::SaveIfChanged();
  return status;
}
