#pragma once
// Object: what the engine can destroy. Ref<T>: a weak handle that reads as absent once its
// target has been destroyed, so "if (!Instance) Instance = this;" is the whole single-instance rule.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

namespace sh {

class Object {
 public:
  Object();
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int instanceId() const { return id_; }
  // True once Destroy was asked for; the object stays usable until the end of the frame.
  bool destroyRequested() const { return destroyRequested_; }

 private:
  template <class T>
  friend class Ref;
  friend class Engine;
  int id_;
  bool destroyRequested_ = false;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// Thrown when an absent reference is used; the engine catches it around every component call,
// logs it and goes on with the next component.
class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { assign(target); }
  template <class U>
  Ref(const Ref<U>& other) {
    assign(other.get());
  }
  Ref& operator=(T* target) {
    assign(target);
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    assign(nullptr);
    return *this;
  }

  T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return require(); }
  T& operator*() const { return *require(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  void assign(T* target) {
    ptr_ = target;
    life_.reset();
    if (target) life_ = static_cast<const Object*>(target)->life_;
  }
  T* require() const {
    T* p = get();
    if (!p) throw MissingReference("a reference to a destroyed or unset object was used");
    return p;
  }
  T* ptr_ = nullptr;
  std::weak_ptr<int> life_;
};

}  // namespace sh
