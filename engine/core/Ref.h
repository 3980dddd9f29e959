// Weak handle to an engine object: reads as empty once the target is
// destroyed, and still tells "was set, now destroyed" from "never set".
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace Engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Assign(p); }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : handle_(other.RawHandle()), ptr_(other.RawPointer()) {}

  Ref& operator=(T* p) {
    Assign(p);
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }

  T* Get() const { return handle_ && handle_->object ? ptr_ : nullptr; }
  T* operator->() const {
    assert(Get() && "dereferencing an empty or destroyed Ref");
    return Get();
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }
  operator T*() const { return Get(); }

  // Set to an object that has since been destroyed.
  bool IsDestroyed() const { return handle_ && !handle_->object; }
  // Ever assigned a non-null object (alive or not).
  bool WasSet() const { return handle_ != nullptr; }
  void Reset() {
    handle_.reset();
    ptr_ = nullptr;
  }

  template <class U>
  bool operator==(const Ref<U>& other) const {
    return handle_ == other.RawHandle();
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* p) const { return Get() == p; }

  const std::shared_ptr<ObjectHandle>& RawHandle() const { return handle_; }
  T* RawPointer() const { return ptr_; }

 private:
  void Assign(T* p) {
    ptr_ = p;
    if (!p) {
      handle_.reset();
      return;
    }
    if constexpr (std::is_base_of_v<Object, T>) {
      handle_ = p->Handle();
    } else {
      // Interfaces implemented by components: the object is found at run time.
      auto* object = dynamic_cast<Object*>(p);
      handle_ = object ? object->Handle() : nullptr;
      if (!object) ptr_ = nullptr;
    }
  }

  std::shared_ptr<ObjectHandle> handle_;
  T* ptr_ = nullptr;
};

}  // namespace Engine
