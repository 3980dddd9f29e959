// A callable with an identity: two callbacks for the same member function on
// the same object compare equal, so one built anew for unsubscribing matches
// the one built for subscribing. Bound to an engine object, it holds a weak
// reference: once the object is destroyed it is disarmed and calls nothing.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Korvane {

template <class... Args>
class Callback {
 public:
  Callback() = default;

  // A free function; equal to any other callback of the same function.
  Callback(void (*function)(Args...)) {
    if (!function) return;
    invoke_ = function;
    key_ = std::make_shared<FunctionKey>(function);
  }

  // A member function called on `target`. An engine object may be destroyed
  // while a list still holds the callback (a list outlives its subscribers
  // across frames): the callback then skips the call. Any other target must
  // outlive every list that holds the callback.
  template <class C, class M>
  requires std::is_base_of_v<M, C>
  static Callback Bind(C* target, void (M::*method)(Args...)) {
    Callback c;
    if (!target || !method) return c;
    M* self = target;
    if constexpr (std::is_base_of_v<Engine::Object, C>) {
      Engine::Ref<C> weak(target);
      c.invoke_ = [weak, method](Args... args) {
        if (C* alive = weak.Get()) {
          M* live = alive;
          (live->*method)(std::forward<Args>(args)...);
        }
      };
      c.life_ = weak.RawHandle();
    } else {
      c.invoke_ = [self, method](Args... args) { (self->*method)(std::forward<Args>(args)...); };
    }
    c.target_ = self;
    c.key_ = std::make_shared<MemberKey<M>>(method);
    return c;
  }

  // Any callable; equal only to copies of the returned callback.
  template <class F>
  static Callback FromFunction(F&& function) {
    Callback c;
    c.invoke_ = std::function<void(Args...)>(std::forward<F>(function));
    c.key_ = std::make_shared<UniqueKey>();
    return c;
  }

  void operator()(Args... args) const {
    if (invoke_) invoke_(std::forward<Args>(args)...);
  }
  // Armed: it has something to call, and its engine object (if any) lives.
  explicit operator bool() const {
    return static_cast<bool>(invoke_) && (!life_ || life_->object != nullptr);
  }
  const void* Target() const { return target_; }

  friend bool operator==(const Callback& a, const Callback& b) {
    if (a.target_ != b.target_) return false;
    if (!a.key_ || !b.key_) return a.key_ == b.key_;
    return a.key_ == b.key_ || a.key_->Equals(*b.key_);
  }

 private:
  struct Key {
    virtual ~Key() = default;
    virtual bool Equals(const Key& other) const = 0;
  };
  struct FunctionKey final : Key {
    explicit FunctionKey(void (*f)(Args...)) : function(f) {}
    bool Equals(const Key& other) const override {
      auto* k = dynamic_cast<const FunctionKey*>(&other);
      return k && k->function == function;
    }
    void (*function)(Args...);
  };
  template <class M>
  struct MemberKey final : Key {
    explicit MemberKey(void (M::*m)(Args...)) : method(m) {}
    bool Equals(const Key& other) const override {
      auto* k = dynamic_cast<const MemberKey*>(&other);
      return k && k->method == method;
    }
    void (M::*method)(Args...);
  };
  struct UniqueKey final : Key {
    bool Equals(const Key& other) const override { return &other == this; }
  };

  std::function<void(Args...)> invoke_;
  const void* target_ = nullptr;
  std::shared_ptr<const Key> key_;
  // The bound engine object's handle, which outlives the object.
  std::shared_ptr<Engine::ObjectHandle> life_;
};

}  // namespace Korvane
