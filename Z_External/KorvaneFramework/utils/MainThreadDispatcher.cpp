/*
 * Passes work from any thread to the main thread through one locked queue. EnqueueAsync wraps an
 * action with a promise and queues it through EnqueueAction. The three frame callbacks compare
 * executionTime, and the matching one calls RunPass, which drains the queue with ExecuteQueue and
 * logs whatever escapes.
 */
#include "Z_External/KorvaneFramework/utils/MainThreadDispatcher.h"

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::Utils {

MainThreadDispatcher::ExecutionQueue& MainThreadDispatcher::executionQueue() {
  static ExecutionQueue queue;
  return queue;
}

void MainThreadDispatcher::EnqueueAction(std::function<void()> action) {
  if (!action) return;
  ExecutionQueue& q = executionQueue();
  std::lock_guard<std::recursive_mutex> guard(q.lock);
  q.actions.push_back(std::move(action));
}

std::future<bool> MainThreadDispatcher::EnqueueAsync(std::function<void()> action) {
  // Shared because std::function needs a copyable callable and a promise can only be moved.
  auto promise = std::make_shared<std::promise<bool>>();
  std::future<bool> handle = promise->get_future();
  EnqueueAction([promise, action = std::move(action)] {
    try {
      // The wrapper itself is never empty, so EnqueueAction accepts it; an empty action therefore
      // reaches the caller as an exception in the future.
      if (!action) throw std::bad_function_call();
      action();
      promise->set_value(true);
    } catch (...) {
      promise->set_exception(std::current_exception());
    }
  });
  return handle;
}

std::size_t MainThreadDispatcher::PendingCount() {
  ExecutionQueue& q = executionQueue();
  std::lock_guard<std::recursive_mutex> guard(q.lock);
  return q.actions.size();
}

void MainThreadDispatcher::ExecuteQueue() {
  ExecutionQueue& q = executionQueue();
  // Held while the actions run, so other threads that enqueue wait until the pass ends.
  std::lock_guard<std::recursive_mutex> guard(q.lock);
  while (!q.actions.empty()) {
    // Taken off the queue before it runs: an action that throws is not repeated by the next pass,
    // and one that enqueues more cannot disturb the element being run.
    std::function<void()> action = std::move(q.actions.front());
    q.actions.pop_front();
    action();
  }
}

void MainThreadDispatcher::RunPass() {
  try {
    ExecuteQueue();
  } catch (const std::exception& e) {
    Engine::Debug::LogError(std::string("Exception in a dispatched action: ") + e.what(),
                            sceneObject());
  } catch (...) {
    Engine::Debug::LogError("Unknown exception in a dispatched action", sceneObject());
  }
}

void MainThreadDispatcher::Update() {
  if (executionTime == EExecutionTime::eUpdate) RunPass();
}
void MainThreadDispatcher::LateUpdate() {
  if (executionTime == EExecutionTime::eLateUpdate) RunPass();
}
void MainThreadDispatcher::FixedUpdate() {
  if (executionTime == EExecutionTime::eFixedUpdate) RunPass();
}

ENGINE_REGISTER_TYPE(MainThreadDispatcher, "MainThreadDispatcher") {
  Engine::RegisterEnumNames<MainThreadDispatcher::EExecutionTime>(
      {{"eUpdate", 0}, {"eLateUpdate", 1}, {"eFixedUpdate", 2}});
  t.Field("dontDestroyOnLoad", &MainThreadDispatcher::dontDestroyOnLoad)
      .Field("executionTime", &MainThreadDispatcher::executionTime);
}

}  // namespace Korvane::Utils
