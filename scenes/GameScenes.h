#pragma once
// Registers every scene of the game in its build order.
#include <array>
#include <atomic>
#include <future>

namespace sh {
void RegisterGameScenes();

// While it lives, what the scenes make from their own parameters and keep for the run — every
// level's ground, every sound — is made on threads of their own (the stored level's ground and
// the player's weapons' sounds first) while the game goes on, so that no scene load waits for
// it. A window does this for its run; the game is the same whether it is done or not. Its end
// waits for the sounds' threads.
class SceneContentAhead {
 public:
  explicit SceneContentAhead(int storedLevel);
  ~SceneContentAhead();
  SceneContentAhead(const SceneContentAhead&) = delete;
  SceneContentAhead& operator=(const SceneContentAhead&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::atomic<size_t> next_{0};  // the next sound to make
  std::array<std::future<void>, 3> sounds_;
};
}  // namespace sh
