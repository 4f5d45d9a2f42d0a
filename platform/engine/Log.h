#pragma once
// The engine log: plain lines exactly as the game writes them, fanned out to sinks
// (stdout for the headless runner, a file for the desktop game, memory for tests).
#include <cstdint>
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
  // Standard sinks: every line to standard output, or appended to a file kept under `limit`
  // bytes. A file past the limit at the start, or about to pass it, is moved to PATH.1 (replacing
  // the older one) and begun afresh. The run's first lines are never cut: once they are in PATH.1,
  // a further cut begins PATH afresh in place, saying so in its first line. False, with the reason
  // in `problem`, when the file cannot be opened or moved at the start; a move that fails later
  // is told once on standard error and the sink falls silent, so the file stays bounded.
  static constexpr std::uintmax_t kFileLimit = 1u << 20;
  static int AddStdoutSink();
  static bool AddFileSink(const std::string& path, std::uintmax_t limit = kFileLimit, std::string* problem = nullptr);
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
