#include "platform/engine/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

namespace {
// One log file: appended line by line, moved aside or begun afresh before it would pass its limit.
class LogFile {
 public:
  LogFile(std::string path, std::uintmax_t limit) : path_(std::move(path)), aside_(path_ + ".1"), limit_(limit) {}
  ~LogFile() { close(); }
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Opens the file, moving it aside first when it is already at its limit; false with the reason.
  bool start(std::string& problem) {
    if (!open(false, problem)) return false;
    if (size_ < limit_) return true;
    if (moveAside(problem) && open(false, problem)) return true;
    close();
    return false;
  }

  void write(const std::string& line) {
    if (fd_ < 0) return;
    std::string text = line + '\n';
    if (size_ > 0 && size_ + text.size() > limit_ && !cut()) return;
    ssize_t written = ::write(fd_, text.data(), text.size());
    if (written > 0) size_ += static_cast<std::uintmax_t>(written);
  }

 private:
  // Appends to a regular file only: a FIFO would block the game, a symlink would send the lines
  // elsewhere.
  bool open(bool truncate, std::string& problem) {
    close();
    int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | (truncate ? O_TRUNC : 0);
    int fd = ::open(path_.c_str(), flags, 0644);
    if (fd < 0) {
      problem = std::strerror(errno);
      return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      problem = "not a regular file";
      return false;
    }
    ::fcntl(fd, F_SETFL, O_APPEND);
    fd_ = fd;
    size_ = static_cast<std::uintmax_t>(st.st_size);
    return true;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  bool moveAside(std::string& problem) {
    if (::rename(path_.c_str(), aside_.c_str()) == 0) return true;
    problem = "it is full and cannot be moved to " + aside_ + ": " + std::strerror(errno);
    return false;
  }
  // The first cut of a run moves its first lines aside; later ones keep them there.
  bool cut() {
    std::string problem;
    bool ok;
    if (!runStartAside_) {
      ok = moveAside(problem) && open(false, problem);
      runStartAside_ = ok;
    } else {
      ok = open(true, problem);
      std::string note = "(log cut at " + std::to_string(limit_) + " bytes; this run's first lines are in " + aside_ + ")\n";
      if (ok && ::write(fd_, note.data(), note.size()) > 0) size_ = note.size();
    }
    if (ok) return true;
    close();
    std::cerr << "the log " << path_ << " cannot be written: " << problem << "; no more lines go to it" << std::endl;
    return false;
  }

  std::string path_, aside_;
  std::uintmax_t limit_;
  int fd_ = -1;
  std::uintmax_t size_ = 0;
  bool runStartAside_ = false;
};
}  // namespace

bool Log::AddFileSink(const std::string& path, std::uintmax_t limit, std::string* problem) {
  auto file = std::make_shared<LogFile>(path, limit);
  std::string why;
  if (!file->start(why)) {
    if (problem) *problem = why;
    return false;
  }
  AddSink([file](const std::string& line) { file->write(line); });
  return true;
}

MemoryLog::MemoryLog() : id_(Log::AddSink([this](const std::string& l) { lines_.push_back(l); })) {}
MemoryLog::~MemoryLog() { Log::RemoveSink(id_); }

int MemoryLog::count(const std::string& line) const {
  return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

}  // namespace sh
