// The running routines of every component: starting one runs its first step
// at once, each frame phase resumes those whose wait is over, and a routine
// stops with its owner (destroyed, disabled or inactive).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace Engine {

class Component;

class RoutineScheduler {
 public:
  // The points of a frame at which routines resume, in frame order.
  enum class Phase { kFixed, kFrame, kEndOfFrame };

  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // `requestFrame` is the frame the start belongs to: a routine waiting for
  // the next frame resumes in the one after it.
  RoutineHandle Start(Component* owner, Routine routine, std::int64_t requestFrame);
  void Stop(const Component* owner, RoutineHandle handle);
  void StopAllOf(const Component* owner);
  std::size_t Count() const;
  void Resume(Phase phase);
  void Clear();

 private:
  struct Entry;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::uint64_t nextId_ = 1;
};

}  // namespace Engine
