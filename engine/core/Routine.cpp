/*
 * Advances a coroutine together with the chain of inner routines it has yielded. A yielded routine
 * moves into the outer promise, and Advance steps it before resuming the outer frame. Step and
 * StepOrThrow differ only in what becomes of an exception that ends the stepped routine. Current
 * and HasFreshNested follow the same chain downwards.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace Engine {

Routine Routine::promise_type::get_return_object() {
  return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
}

namespace {

void ReportFailure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Routine ended by an exception: ") + e.what());
  } catch (...) {
    Debug::LogError("Routine ended by an unknown exception");
  }
}

}  // namespace

// A throwing routine ends; the frame goes on. The error is kept until the
// step that resumed it decides between logging and rethrowing.
void Routine::promise_type::unhandled_exception() { error = std::current_exception(); }

std::suspend_always Routine::promise_type::yield_value(Routine&& inner) {
  current = NextFrame{};
  nested = std::make_unique<Routine>(std::move(inner));
  // Set after the move, because the move constructor leaves the flag false.
  nested->freshNested_ = true;
  return {};
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
    freshNested_ = other.freshNested_;
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool Routine::Step() { return Advance(false); }

bool Routine::StepOrThrow() { return Advance(true); }

bool Routine::Advance(bool rethrow) {
  if (Done()) return false;
  auto& promise = handle_.promise();
  if (promise.nested) {
    // A failing inner routine ends alone, as one started on its own would.
    promise.nested->freshNested_ = false;
    if (promise.nested->Step()) return true;
    promise.nested.reset();
  }
  // Reached in the same call when the inner routine ends, so nesting costs no extra step.
  // final_suspend suspends, which keeps a finished frame and its error readable below.
  handle_.resume();
  if (!handle_.done()) return true;
  if (std::exception_ptr error = std::exchange(promise.error, nullptr)) {
    if (rethrow) std::rethrow_exception(error);
    ReportFailure(error);
  }
  return false;
}

// The reference may point into the coroutine frame, so its content changes with the next step.
const YieldInstruction& Routine::Current() const {
  static const YieldInstruction kNone = NextFrame{};
  if (Done()) return kNone;
  const auto& promise = handle_.promise();
  if (promise.nested && !promise.nested->Done()) return promise.nested->Current();
  return promise.current;
}

bool Routine::HasFreshNested() const {
  if (Done()) return false;
  const auto& promise = handle_.promise();
  if (!promise.nested) return false;
  return promise.nested->freshNested_ || promise.nested->HasFreshNested();
}

}  // namespace Engine
