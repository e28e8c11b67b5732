// What a callback acts on: the one way a menu's actions, the file list's key
// hook and a chart's line hooks are handed their caller's object. It keeps the
// object's type with it, so that a callback reading it as another type stops
// the program at once instead of running on the wrong bytes.
#pragma once

#include <cstdlib>

class CallbackContext {
 public:
  CallbackContext() = default;
  template <typename T>
  CallbackContext(T* object)  // NOLINT(google-explicit-constructor): set as `Context = &state`
      : object_(object), type_(object == nullptr ? nullptr : &kTypeTag<T>) {}

  // The object, which must have been given as a T.
  template <typename T>
  T& As() const {
    T* object = Get<T>();
    if (object == nullptr) std::abort();
    return *object;
  }
  // The object when it was given as a T, otherwise null.
  template <typename T>
  T* Get() const {
    return type_ == &kTypeTag<T> ? static_cast<T*>(object_) : nullptr;
  }
  bool Empty() const { return object_ == nullptr; }

 private:
  // One address per type: the type's identity without run-time type information.
  template <typename T>
  static constexpr char kTypeTag = 0;

  void* object_ = nullptr;
  const void* type_ = nullptr;
};
