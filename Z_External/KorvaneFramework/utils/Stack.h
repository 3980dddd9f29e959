// The first-in, first-out policy of Queue: hands out the oldest element first.
// (The name is historical; callers rely on the order, not on the name.)
#pragma once

#include <utility>

#include "Z_External/KorvaneFramework/utils/Queue.h"

namespace Korvane::Utils {

template <class T>
class Stack : public Queue<T> {
 public:
  explicit Stack(int size = -1) : Queue<T>(size) {}

  // Newest at storage index 0, oldest at the end, where it is handed out.
  void Enqueue(T obj) override {
    this->MakeRoom();
    this->queue.insert(this->queue.begin(), std::move(obj));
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
