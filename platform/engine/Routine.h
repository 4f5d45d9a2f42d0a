#pragma once
// Resumable routines as C++20 coroutines. A component method returning Routine may
//   co_await wait(seconds);      // game time: frozen while the time scale is 0
//   co_await wait_realtime(s);   // unscaled time
//   co_await next_frame();
//   co_await wait_until(pred);   // checked once per frame
//   co_await start(other());     // runs a nested routine and waits for its end
// and is started with Component::StartCoroutine. The engine resumes routines once per frame,
// after the per-frame step.
#include <coroutine>
#include <functional>
#include <utility>

namespace sh {

class Component;

class Routine {
 public:
  enum class Wait { None, Frame, GameTime, RealTime, Child, Until };

  struct promise_type {
    Wait wait = Wait::None;
    double wakeAt = 0;
    int child = 0;
    std::function<bool()> until;
    Component* owner = nullptr;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

namespace detail {
struct WaitAwaiter {
  Routine::Wait kind;
  double seconds = 0;
  std::function<bool()> until;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
struct StartAwaiter {
  Routine child;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::WaitAwaiter wait(float seconds) { return {Routine::Wait::GameTime, seconds, {}}; }
inline detail::WaitAwaiter wait_realtime(float seconds) { return {Routine::Wait::RealTime, seconds, {}}; }
inline detail::WaitAwaiter next_frame() { return {Routine::Wait::Frame, 0, {}}; }
inline detail::WaitAwaiter wait_until(std::function<bool()> pred) {
  return {Routine::Wait::Until, 0, std::move(pred)};
}
inline detail::StartAwaiter start(Routine child) { return {std::move(child)}; }

}  // namespace sh
