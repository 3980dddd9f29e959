// Runs on the main thread the actions that any thread queues. The queue is one
// per process and outlives the component: actions queued while no dispatcher
// exists wait for the first one to run a pass. Enqueueing is the only part
// other threads may call.
#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <utility>

#include "Z_External/KorvaneFramework/core/SingletonBehavior.h"

namespace Korvane::Utils {

class MainThreadDispatcher : public SingletonBehavior<MainThreadDispatcher> {
 public:
  enum class EExecutionTime { eUpdate = 0, eLateUpdate = 1, eFixedUpdate = 2 };

  // When in the frame the queue is run (setting).
  EExecutionTime executionTime = EExecutionTime::eUpdate;

  // Thread-safe. The argument forms copy their arguments now and call later.
  static void EnqueueAction(std::function<void()> action);
  template <class T>
  static void EnqueueAction(std::function<void(std::type_identity_t<T>)> action, T param) {
    EnqueueAction([action = std::move(action), param = std::move(param)] { action(param); });
  }
  template <class T, class U>
  static void EnqueueAction(
      std::function<void(std::type_identity_t<T>, std::type_identity_t<U>)> action, T param1,
      U param2) {
    EnqueueAction([action = std::move(action), param1 = std::move(param1),
                   param2 = std::move(param2)] { action(param1, param2); });
  }

  // Thread-safe. The handle completes with true once the action has returned,
  // or holds the action's exception (get() rethrows it); the queue goes on.
  // Never wait for the handle on the main thread: the pass that completes it
  // runs there.
  static std::future<bool> EnqueueAsync(std::function<void()> action);
  template <class T>
  static std::future<bool> EnqueueAsync(std::function<void(std::type_identity_t<T>)> action,
                                        T param) {
    return EnqueueAsync([action = std::move(action), param = std::move(param)] { action(param); });
  }
  template <class T, class U>
  static std::future<bool> EnqueueAsync(
      std::function<void(std::type_identity_t<T>, std::type_identity_t<U>)> action, T param1,
      U param2) {
    return EnqueueAsync([action = std::move(action), param1 = std::move(param1),
                         param2 = std::move(param2)] { action(param1, param2); });
  }

  // Number of actions waiting (takes the lock).
  static std::size_t PendingCount();

  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;

 protected:
  // One pass: under the lock, runs the oldest action until the queue is empty,
  // including actions queued by the actions themselves (the lock is
  // re-entrant). An exception ends the pass and propagates; the actions behind
  // it stay queued for the next pass.
  static void ExecuteQueue();

 private:
  // The process-wide queue and its lock, created on first use from any thread.
  struct ExecutionQueue {
    std::recursive_mutex lock;
    std::deque<std::function<void()>> actions;
  };
  static ExecutionQueue& executionQueue();

  // A pass run by the frame: an escaping exception is reported the way the
  // platform reports one from a frame callback, and the frame goes on.
  void RunPass();
};

}  // namespace Korvane::Utils
