#include "platform/engine/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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
  // Appends to a regular file only: a FIFO would block the game, a symlink would send the lines
  // elsewhere.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  ::fcntl(fd, F_SETFL, O_APPEND);
  std::shared_ptr<std::FILE> file(::fdopen(fd, "a"), [](std::FILE* f) { std::fclose(f); });
  if (!file) {
    ::close(fd);
    return false;
  }
  AddSink([file](const std::string& line) {
    std::fputs(line.c_str(), file.get());
    std::fputc('\n', file.get());
    std::fflush(file.get());
  });
  return true;
}

MemoryLog::MemoryLog() : id_(Log::AddSink([this](const std::string& l) { lines_.push_back(l); })) {}
MemoryLog::~MemoryLog() { Log::RemoveSink(id_); }

int MemoryLog::count(const std::string& line) const {
  return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

}  // namespace sh
