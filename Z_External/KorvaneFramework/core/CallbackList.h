// An ordered list of callbacks that is replaced whole on every change, so a
// call in progress keeps the list it started with. Adding and removing are
// safe from any thread; the list is called on the thread that raises it.
#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "Z_External/KorvaneFramework/core/Callback.h"

namespace Korvane {

template <class... Args>
class CallbackList {
 public:
  using CallbackType = Callback<Args...>;
  using List = std::vector<CallbackType>;

  CallbackList() = default;
  CallbackList(const CallbackList&) = delete;
  CallbackList& operator=(const CallbackList&) = delete;

  // Appends; a callback added twice is called twice.
  void Add(CallbackType callback) {
    std::lock_guard lock(mutex_);
    auto next = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
    next->push_back(std::move(callback));
    list_ = std::move(next);
  }

  // Removes the last occurrence; nothing when absent.
  void Remove(const CallbackType& callback) {
    std::lock_guard lock(mutex_);
    if (!list_) return;
    auto it = std::find(list_->rbegin(), list_->rend(), callback);
    if (it == list_->rend()) return;
    auto next = std::make_shared<List>(*list_);
    next->erase(next->begin() + (std::distance(it, list_->rend()) - 1));
    list_ = std::move(next);
  }

  void Clear() {
    std::lock_guard lock(mutex_);
    list_ = std::make_shared<const List>();
  }

  std::shared_ptr<const List> Snapshot() const {
    std::lock_guard lock(mutex_);
    return list_;
  }

  std::size_t Count() const {
    auto list = Snapshot();
    return list ? list->size() : 0;
  }
  bool Empty() const { return Count() == 0; }

  // Calls the callbacks present when the call starts, in the order added.
  void Invoke(Args... args) const {
    const auto list = Snapshot();
    if (!list) return;
    for (const CallbackType& c : *list) c(args...);
  }

  CallbackList& operator+=(CallbackType callback) {
    Add(std::move(callback));
    return *this;
  }
  CallbackList& operator-=(const CallbackType& callback) {
    Remove(callback);
    return *this;
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const List> list_;
};

}  // namespace Korvane
