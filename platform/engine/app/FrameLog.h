#pragma once
// Frame times for the benchmarks, written on request (hunt --frame-log FILE): one line per frame,
// "<wall milliseconds> <game seconds> <scene> <load time> <ran>", where the load time (the game
// time at which the scene was loaded) tells one visit of a scene from the next, and ran is 1 for
// a frame of the game and 0 for one in which the window only drew its loading screen.
#include <cstdio>
#include <string>

namespace sh {

class FrameLog {
 public:
  FrameLog() = default;
  ~FrameLog();
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;

  // False (with the reason) when the file cannot be written.
  bool open(const std::string& path, std::string& reason);
  bool isOpen() const { return file_ != nullptr; }
  // One frame that took `milliseconds` of wall time, after the engine ran it (or, with
  // engineRan false, a frame without the game: no game time passed).
  void frame(double milliseconds, bool engineRan = true);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace sh
