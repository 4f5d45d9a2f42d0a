// Fuzz target: the console's line language. Every line is tokenised, every word parsed as each
// value type and compared as an expectation would, and the line run as a command against an
// empty world with a file-backed store (lines that run frames or load scenes are parsed but not
// run, to keep each input fast). Nothing may crash, hang or trip a sanitizer; errors must be the console's own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reflection.h"

namespace {

bool runsFrames(const std::string& command) {
  return command == "frames" || command == "seconds" || command == "scene" || command == "quit";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A store with a file, so that prefs lines save as they do in play.
  static bool ready = [] {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("sh-console-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    sh::Prefs::UseFile((dir / "settings.json").string());
    return true;
  }();
  (void)ready;
  sh::Engine::reset();
  std::ostringstream out;
  sh::Console console(out);
  std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> words;
    try {
      words = sh::Console::tokenize(line);
    } catch (const sh::ConsoleError&) {
      continue;  // an unterminated quote
    }
    for (const std::string& w : words) {
      for (sh::ValueType t : {sh::ValueType::Int, sh::ValueType::Float, sh::ValueType::Bool, sh::ValueType::String,
                              sh::ValueType::Vec3}) {
        if (auto v = sh::parseValue(t, w)) {
          (void)sh::formatValue(*v);
          (void)sh::Console::sameValue(w, *v);
        }
      }
    }
    if (words.empty() || runsFrames(words[0])) continue;
    try {
      console.execute(line);
    } catch (const sh::ConsoleError&) {
    } catch (const sh::ExpectFailed&) {
    }
  }
  return 0;
}
