/*
 * Writes a line of text per frame to a file that open creates and the destructor closes; until
 * open succeeds, frame does nothing.
 */
#include "platform/engine/app/FrameLog.h"

#include <cerrno>
#include <cstring>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace sh {

FrameLog::~FrameLog() {
  if (file_) std::fclose(file_);
}

bool FrameLog::open(const std::string& path, std::string& reason) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) reason = "cannot write the frame log " + path + ": " + std::strerror(errno);
  return file_ != nullptr;
}

void FrameLog::frame(double milliseconds, bool engineRan) {
  if (!file_) return;
  const Engine::Clock& clock = Engine::get().clock;
  std::string scene = SceneManager::GetActiveScene().name;
  // An empty scene name is written as a dash, so that the field does not vanish between its
  // spaces.
  std::fprintf(file_, "%.4f %.5f %s %.4f %d\n", milliseconds, engineRan ? static_cast<double>(clock.deltaTime) : 0.0,
               scene.empty() ? "-" : scene.c_str(), clock.levelLoadTime, engineRan ? 1 : 0);
}

}  // namespace sh
