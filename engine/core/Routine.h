// Stepped routines: C++20 coroutines that the engine resumes once per frame
// (or after the wait they yield), or that a caller steps by hand.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

namespace Engine {

struct WaitForSeconds {
  float seconds = 0;
};
struct WaitForSecondsRealtime {
  float seconds = 0;
};
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};
// Resumes on the first frame the predicate holds (WaitWhile: stops holding).
struct WaitUntil {
  std::function<bool()> predicate;
};
struct WaitWhile {
  std::function<bool()> predicate;
};
struct NextFrame {};

class Routine;

// What a routine is waiting for after its latest step.
using YieldInstruction = std::variant<NextFrame, WaitForSeconds, WaitForSecondsRealtime,
                                      WaitForEndOfFrame, WaitForFixedUpdate, WaitUntil, WaitWhile>;

class Routine {
 public:
  struct promise_type {
    YieldInstruction current;
    std::unique_ptr<Routine> nested;  // a routine this one waits for
    std::exception_ptr error;         // why it ended, until reported or rethrown

    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    std::suspend_always yield_value(std::nullptr_t) {
      current = NextFrame{};
      return {};
    }
    template <class W>
    requires std::is_constructible_v<YieldInstruction, W> std::suspend_always yield_value(W wait) {
      current = std::move(wait);
      return {};
    }
    // Yielding a routine waits until it has run to its end.
    std::suspend_always yield_value(Routine&& inner);
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  ~Routine();
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

  // Runs to the next yield, ignoring what it waits for; a yielded inner
  // routine is stepped first. Returns whether the routine is still running.
  // A routine that ends by an exception is logged once, here.
  bool Step();
  // Like Step, but an exception that ends this routine is rethrown to the
  // caller instead of logged, for steppers whose own run a failure must end.
  bool StepOrThrow();
  bool Done() const { return !handle_ || handle_.done(); }
  bool Valid() const { return static_cast<bool>(handle_); }
  // The wait of the innermost running routine.
  const YieldInstruction& Current() const;
  // Whether the innermost routine has just yielded an inner routine that has
  // not run yet; the runner steps it at once, as the yield means "start it".
  bool HasFreshNested() const;

 private:
  bool Advance(bool rethrow);

  std::coroutine_handle<promise_type> handle_;
  bool freshNested_ = false;
};

// Identifies a routine started on a component; empty when it did not start.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace Engine
