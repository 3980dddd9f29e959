// The last-in, first-out policy of Queue: hands out the newest element first.
// There is no ordering by priority.
#pragma once

#include <utility>

#include "Z_External/KorvaneFramework/utils/Queue.h"

namespace Korvane::Utils {

template <class T>
class Heap : public Queue<T> {
 public:
  explicit Heap(int size = -1) : Queue<T>(size) {}

  void Enqueue(T obj) override {
    this->MakeRoom();
    this->queue.push_back(std::move(obj));
  }
  T Dequeue() override {
    if (this->queue.empty()) {
      this->ReportEmpty("Dequeue");
      return T{};
    }
    T out = std::move(this->queue.back());
    this->queue.pop_back();
    return out;
  }
  const T& GetHead() const override {
    if (this->queue.empty()) {
      this->ReportEmpty("GetHead");
      return this->None();
    }
    return this->queue.back();
  }
};

}  // namespace Korvane::Utils
