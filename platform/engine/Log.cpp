#include "platform/engine/Log.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>
#include <utility>

namespace sh {
namespace {
struct SinkEntry {
  int id;
  Log::Sink sink;
};
std::vector<SinkEntry>& sinks() {
  static std::vector<SinkEntry> s;
  return s;
}
int nextSinkId = 1;
}  // namespace

void Log::Write(const std::string& line) {
  // Copy so that a sink may add or remove sinks while being called.
  auto current = sinks();
  for (auto& e : current) e.sink(line);
}

int Log::AddSink(Sink sink) {
  int id = nextSinkId++;
  sinks().push_back({id, std::move(sink)});
  return id;
}

void Log::RemoveSink(int id) {
  auto& s = sinks();
  s.erase(std::remove_if(s.begin(), s.end(), [id](const SinkEntry& e) { return e.id == id; }), s.end());
}

void Log::RemoveAllSinks() { sinks().clear(); }

int Log::AddStdoutSink() {
  return AddSink([](const std::string& line) { std::cout << line << '\n'; });
}

bool Log::AddFileSink(const std::string& path) {
  auto file = std::make_shared<std::ofstream>(path, std::ios::app);
  if (!*file) return false;
  AddSink([file](const std::string& line) { *file << line << std::endl; });
  return true;
}

MemoryLog::MemoryLog() : id_(Log::AddSink([this](const std::string& l) { lines_.push_back(l); })) {}
MemoryLog::~MemoryLog() { Log::RemoveSink(id_); }

int MemoryLog::count(const std::string& line) const {
  return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

}  // namespace sh
