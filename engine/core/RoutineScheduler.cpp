// Routine stepping and waits; see RoutineScheduler.h.
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Engine {

// Held by pointer, so an Entry keeps its address when a step starts another routine and the vector
// grows. The raw owner serves for identity and may outlive its target, so ownerRef is checked
// before owner is dereferenced.
struct RoutineScheduler::Entry {
  std::uint64_t id = 0;
  Component* owner = nullptr;
  Ref<Component> ownerRef;
  Routine routine;
  double resumeAt = 0;  // scaled or real time, by the wait kind
  std::int64_t lastStepFrame = -1;
  bool stopped = false;
};

// Defined here because destroying entries_ needs the complete Entry.
RoutineScheduler::RoutineScheduler() = default;
RoutineScheduler::~RoutineScheduler() = default;

namespace {
// Steps until the routine waits on something other than a just-started
// nested routine; false once it has finished.
bool StepToWait(Routine& routine) {
  // Stepping the outer routine also steps its fresh inner one, so the loop carries nested routines
  // of any depth to their first real wait within this call.
  bool running = routine.Step();
  while (running && routine.HasFreshNested()) running = routine.Step();
  return running;
}

// Leaves resumeAt alone for other waits. At time 2.0 a 0.5 second wait gives 2.5, and the routine
// is due in the first kFrame pass at or past that time.
void NoteResumeTime(const YieldInstruction& w, double& resumeAt) {
  if (auto* s = std::get_if<WaitForSeconds>(&w)) resumeAt = Time::time + s->seconds;
  if (auto* s = std::get_if<WaitForSecondsRealtime>(&w))
    resumeAt = Time::realtimeSinceStartup + s->seconds;
}
}  // namespace

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine,
                                      std::int64_t requestFrame) {
  if (!owner || !owner->IsAlive()) return {};
  SceneObject* object = owner->sceneObject();
  if (!object || !object->activeInHierarchy()) {
    Debug::LogError("Routine could not be started because the scene object '" +
                        (object ? object->name : std::string("?")) + "' is inactive",
                    object);
    return {};
  }
  if (!routine.Valid()) return {};
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->owner = owner;
  entry->ownerRef = owner;
  entry->routine = std::move(routine);
  // Holds back kFrame until frameCount has passed it: requested in frame 10, a next-frame wait is
  // due in frame 11.
  entry->lastStepFrame = requestFrame;
  Entry* raw = entry.get();
  entries_.push_back(std::move(entry));
  ++owner->routineEntries_;
  const RoutineHandle handle{raw->id};
  // The first step runs inside this call, as callers expect.
  if (!StepToWait(raw->routine)) raw->stopped = true;
  // Must follow the step, which sets the wait. A routine that has already finished reports
  // NextFrame, so nothing is written, and its handle is still returned.
  NoteResumeTime(raw->routine.Current(), raw->resumeAt);
  return handle;
}

// Only marks the entry and leaves erasing to Resume, so a routine can stop itself while its
// coroutine is running. Ids start at 1, so an empty handle matches nothing.
void RoutineScheduler::Stop(const Component* owner, RoutineHandle handle) {
  for (auto& r : entries_)
    if (r->id == handle.id && r->owner == owner) r->stopped = true;
}

// Called for every component torn down, so the owner's count spares the walk
// for the many that never started a routine.
void RoutineScheduler::StopAllOf(const Component* owner) {
  if (owner->routineEntries_ == 0) return;
  for (auto& r : entries_)
    if (r->owner == owner) r->stopped = true;
}

std::size_t RoutineScheduler::Count() const {
  std::size_t n = 0;
  for (auto& r : entries_) n += !r->stopped;
  return n;
}

void RoutineScheduler::Resume(Phase phase) {
  // Routines started during this pass sit past count and are left for a later one; their first
  // step has already run in Start.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry* r = entries_[i].get();
    if (r->stopped) continue;
    if (!r->ownerRef || !r->owner->sceneObject() || !r->owner->sceneObject()->activeInHierarchy()) {
      r->stopped = true;
      continue;
    }
    const YieldInstruction& w = r->routine.Current();
    bool due = false;
    // The fixed and end-of-frame phases do not look at lastStepFrame, so several fixed passes in
    // one frame can each resume the same routine.
    switch (phase) {
      case Phase::kFixed: due = std::holds_alternative<WaitForFixedUpdate>(w); break;
      case Phase::kEndOfFrame: due = std::holds_alternative<WaitForEndOfFrame>(w); break;
      case Phase::kFrame:
        // Timed waits pass this gate too, so a wait of zero seconds still lasts until the next
        // frame.
        if (r->lastStepFrame >= Time::frameCount) break;  // yielded this frame
        // An empty predicate counts as satisfied for both predicate waits, so the routine goes on
        // instead of waiting forever.
        if (std::holds_alternative<NextFrame>(w))
          due = true;
        else if (std::holds_alternative<WaitForSeconds>(w))
          due = Time::time >= r->resumeAt;
        else if (std::holds_alternative<WaitForSecondsRealtime>(w))
          due = Time::realtimeSinceStartup >= r->resumeAt;
        else if (auto* u = std::get_if<WaitUntil>(&w))
          due = !u->predicate || u->predicate();
        else if (auto* u = std::get_if<WaitWhile>(&w))
          due = !u->predicate || !u->predicate();
        break;
    }
    if (!due) continue;
    // Recorded in every phase: a routine resumed by kFixed that then yields NextFrame is held past
    // the kFrame pass of the same frame.
    r->lastStepFrame = Time::frameCount;
    const bool running = StepToWait(r->routine);
    // The entry vector may have grown while stepping; re-read the pointer.
    r = entries_[i].get();
    if (!running) {
      r->stopped = true;
      continue;
    }
    NoteResumeTime(r->routine.Current(), r->resumeAt);
  }
  // Erasing waits until the loop is over, so the indexes above stay valid.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [](const auto& r) {
                                  if (!r->stopped) return false;
                                  // A destroyed owner's memory may be gone already.
                                  if (r->ownerRef) --r->owner->routineEntries_;
                                  return true;
                                }),
                 entries_.end());
}

void RoutineScheduler::Clear() { entries_.clear(); }

}  // namespace Engine
