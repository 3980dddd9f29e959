// Runs queued stepped routines, at most maxActiveRoutines at once, oldest
// first. The queue steps its routines itself, one step per update each,
// whatever they yield. With autoUpdate it updates once per frame from a
// routine on its owner, which ends when the owner stops running routines,
// the queue is destroyed or one of its routines fails.
#pragma once

#include <vector>

#include "Z_External/KorvaneFramework/utils/Stack.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace Korvane::Utils {

class RoutineQueue {
 public:
  RoutineQueue(Engine::Component* owner, int maxExecRoutine, bool autoUpdate = true);
  ~RoutineQueue();
  // The update routine refers to this queue; it stays where it was built.
  RoutineQueue(const RoutineQueue&) = delete;
  RoutineQueue& operator=(const RoutineQueue&) = delete;

  // Queues the routine; it starts at a later update.
  void ExecuteRoutine(Engine::Routine routine);
  // One step of the queue: steps the running routines, drops the finished
  // ones, then moves waiting routines up to the cap (they first step at the
  // next update). Rethrows the exception of a running routine that fails,
  // leaving the rest of this step undone.
  void UpdateRoutinesQueue();

  int MaxActiveRoutines() const { return maxActiveRoutines; }
  int WaitingCount() const { return waitingQueue.CurrentSize(); }
  int RunningCount() const { return static_cast<int>(currentExecutedRoutines.size()); }

 private:
  Engine::Routine InternalUpdate();

  int maxActiveRoutines;
  Stack<Engine::Routine> waitingQueue;
  std::vector<Engine::Routine> currentExecutedRoutines;
  Engine::Ref<Engine::Component> scriptOwner;
  Engine::RoutineHandle updateRoutine;
};

}  // namespace Korvane::Utils
