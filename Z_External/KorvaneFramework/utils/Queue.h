// A bounded or unbounded container whose hand-out order is chosen by the
// derived policy (Stack: oldest first, Heap: newest first). A full bounded
// container drops the element it would hand out next to make room.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Z_External/KorvaneFramework/core/Log.h"

namespace Korvane::Utils {

template <class T>
class Queue {
 public:
  explicit Queue(int size) { SetBound(size); }
  virtual ~Queue() = default;
  Queue(Queue&&) noexcept = default;
  Queue& operator=(Queue&&) noexcept = default;
  Queue(const Queue&) = default;
  Queue& operator=(const Queue&) = default;

  virtual void Enqueue(T obj) = 0;
  virtual T Dequeue() = 0;
  virtual const T& GetHead() const = 0;

  // The bound of a bounded queue; the storage capacity of an unbounded one.
  int Size() const { return infiniteSize ? static_cast<int>(queue.capacity()) : capacity; }
  int CurrentSize() const { return static_cast<int>(queue.size()); }
  bool IsInfinite() const { return infiniteSize; }

  bool Contains(const T& obj) const {
    for (const T& e : queue)
      if (e == obj) return true;
    return false;
  }
  bool Contains(const std::function<bool(const T&)>& predicate) const {
    for (const T& e : queue)
      if (predicate(e)) return true;
    return false;
  }
  void Clear() { queue.clear(); }

  // Storage order, not hand-out order.
  const T& ElementAt(int index) const {
    if (index < 0 || index >= CurrentSize()) {
      ReportIndexError("ElementAt", index);
      return None();
    }
    return queue[static_cast<std::size_t>(index)];
  }

  // Copies in storage order. On a length mismatch it reports and copies the
  // elements that fit, leaving the rest of the array as it was.
  void CopyToArray(std::vector<T>& array) const {
    if (array.size() != queue.size())
      Log::LogMsg(Log::eError, "Queue", "Unable to copy the queue to the array");
    const std::size_t n = std::min(array.size(), queue.size());
    for (std::size_t i = 0; i < n; ++i) array[i] = queue[i];
  }

  void Resize(int size) {
    if (size == Size()) return;
    if (size != -1 && size < 1) {
      ReportBadSize(size);
      size = 1;
    }
    infiniteSize = size == -1;
    if (infiniteSize) return;
    while (CurrentSize() > size) Dequeue();
    capacity = size;
    queue.reserve(static_cast<std::size_t>(size));
  }

 protected:
  // Makes room on a full bounded queue; called by the policies before they insert.
  void MakeRoom() {
    if (!infiniteSize && CurrentSize() >= capacity && CurrentSize() > 0) Dequeue();
  }
  // What a caller error reads instead of a missing element: a default value.
  static const T& None() {
    static const T kNone{};
    return kNone;
  }
  void ReportEmpty(const char* operation) const {
    Log::LogMsg(Log::eError, "Queue", std::string(operation) + " called on an empty queue");
  }
  void ReportIndexError(const char* operation, int index) const {
    Log::LogMsg(Log::eError, "Queue",
                std::string(operation) + ": index " + std::to_string(index) +
                    " is out of range, the queue holds " + std::to_string(CurrentSize()) +
                    " elements");
  }

  std::vector<T> queue;
  bool infiniteSize = true;

 private:
  void SetBound(int size) {
    if (size != -1 && size < 1) {
      ReportBadSize(size);
      size = 1;
    }
    infiniteSize = size == -1;
    capacity = infiniteSize ? 0 : size;
    if (!infiniteSize) queue.reserve(static_cast<std::size_t>(size));
  }
  static void ReportBadSize(int size) {
    Log::LogMsg(Log::eError, "Queue",
                "Invalid size " + std::to_string(size) +
                    ": a bounded queue holds at least 1 element (-1 for unbounded); using 1");
  }

  int capacity = 0;
};

}  // namespace Korvane::Utils
