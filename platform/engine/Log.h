#pragma once
// The engine log: plain lines exactly as the game writes them, fanned out to sinks
// (stdout for the headless runner, a file for the desktop game, memory for tests).
#include <functional>
#include <string>
#include <vector>

namespace sh {

class Log {
 public:
  using Sink = std::function<void(const std::string&)>;

  static void Write(const std::string& line);
  // Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  static void RemoveAllSinks();
  // Standard sinks: every line to standard output, or appended to a file (false when it cannot be
  // opened).
  static int AddStdoutSink();
  static bool AddFileSink(const std::string& path);
};

// Keeps every line written while it lives; used by tests and the console.
class MemoryLog {
 public:
  MemoryLog();
  ~MemoryLog();
  MemoryLog(const MemoryLog&) = delete;
  MemoryLog& operator=(const MemoryLog&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  int count(const std::string& line) const;
  void clear() { lines_.clear(); }

 private:
  int id_;
  std::vector<std::string> lines_;
};

}  // namespace sh
