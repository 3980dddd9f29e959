#include "Z_External/KorvaneFramework/utils/RoutineQueue.h"

#include <algorithm>
#include <utility>

namespace Korvane::Utils {

RoutineQueue::RoutineQueue(Engine::Component* owner, int maxExecRoutine, bool autoUpdate)
    : maxActiveRoutines(maxExecRoutine), waitingQueue(-1), scriptOwner(owner) {
  if (autoUpdate && owner) updateRoutine = owner->StartRoutine(InternalUpdate());
}

RoutineQueue::~RoutineQueue() {
  // The owner may outlive the queue; its update routine must not.
  if (updateRoutine && scriptOwner) scriptOwner->StopRoutine(updateRoutine);
}

void RoutineQueue::ExecuteRoutine(Engine::Routine routine) {
  waitingQueue.Enqueue(std::move(routine));
}

void RoutineQueue::UpdateRoutinesQueue() {
  // A routine stepped here may queue more routines: that touches only the
  // waiting queue, never the list walked here. A routine that fails throws
  // out of here: the update routine ends with it and the engine logs the
  // failure once; a hand caller gets the exception. The failed routine is
  // finished, so a later update drops it.
  for (Engine::Routine& r : currentExecutedRoutines) r.StepOrThrow();
  currentExecutedRoutines.erase(
      std::remove_if(currentExecutedRoutines.begin(), currentExecutedRoutines.end(),
                     [](const Engine::Routine& r) { return r.Done(); }),
      currentExecutedRoutines.end());
  while (waitingQueue.CurrentSize() > 0 &&
         static_cast<int>(currentExecutedRoutines.size()) < maxActiveRoutines)
    currentExecutedRoutines.push_back(waitingQueue.Dequeue());
}

Engine::Routine RoutineQueue::InternalUpdate() {
  for (;;) {
    UpdateRoutinesQueue();
    co_yield nullptr;
  }
}

}  // namespace Korvane::Utils
