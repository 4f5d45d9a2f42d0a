// Fuzz target: the settings store's loader. Any bytes as settings.json must load without a crash
// or a sanitizer report; what loads must save, and the saved file must load back to the same
// values with nothing to mend (so a mended file is never reported again).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"

namespace {

const std::string& folder() {
  static const std::string dir = [] {
    std::string d = (std::filesystem::temp_directory_path() / ("sh-settings-fuzz-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "settings fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  const std::string path = folder() + "/settings.json";
  std::error_code ec;
  for (auto& e : fs::directory_iterator(folder(), ec)) fs::remove_all(e.path(), ec);
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  int reports = 0;
  int sink = sh::Log::AddSink([&reports](const std::string&) { ++reports; });
  // What the store tells the player goes nowhere while fuzzing.
  std::streambuf* told = std::cerr.rdbuf(nullptr);
  sh::Prefs::UseFile(path);
  bool saved = sh::Prefs::Save();
  std::string first = readAll(path);
  reports = 0;
  sh::Prefs::UseFile(path);
  int againReports = reports;
  bool savedAgain = sh::Prefs::Save();
  std::string second = readAll(path);
  std::cerr.rdbuf(told);
  std::cerr.clear();
  sh::Log::RemoveSink(sink);
  check(saved && savedAgain, "a loaded store could not be saved");
  check(againReports == 0, "a file the store wrote was mended or refused when read back");
  check(first == second, "a file the store wrote changed when loaded and saved again");
  sh::Prefs::UseMemory();
  return 0;
}
