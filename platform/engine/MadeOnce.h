#pragma once
// Values made once per key and kept for the program's life, from any thread: whichever thread
// asks first makes a key's value while the others asking for it wait; different keys are made
// side by side. A value that comes out empty is not kept, so a later ask tries again.
#include <condition_variable>
#include <map>
#include <mutex>

namespace sh {

template <class Key, class Value>
class MadeOnce {
 public:
  template <class Make>
  Value get(const Key& key, Make&& make) {
    std::unique_lock hold(lock_);
    for (;;) {
      auto it = slots_.find(key);
      if (it == slots_.end()) break;
      if (it->second.done) return it->second.value;
      made_.wait(hold);  // another thread is making it
    }
    slots_[key];  // being made
    hold.unlock();
    Value value{};
    try {
      value = make();
    } catch (...) {
      forget(key);
      throw;
    }
    hold.lock();
    if (value) {
      Slot& s = slots_[key];
      s.value = value;
      s.done = true;
    } else {
      slots_.erase(key);
    }
    hold.unlock();
    made_.notify_all();
    return value;
  }

 private:
  void forget(const Key& key) {
    {
      std::lock_guard hold(lock_);
      slots_.erase(key);
    }
    made_.notify_all();
  }
  struct Slot {
    Value value{};
    bool done = false;
  };
  std::mutex lock_;
  std::condition_variable made_;
  std::map<Key, Slot> slots_;
};

}  // namespace sh
