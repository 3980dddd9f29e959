// A list of listeners that a widget raises (a button press, a slider change).
// Listeners may add or remove listeners, themselves included, while the list
// is being raised: the raise works on the listeners present when it began
// and skips those removed meanwhile.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = int;

  ListenerId AddListener(Listener listener) {
    if (!listener) return 0;
    auto entry = std::make_shared<Entry>();
    entry->id = ++lastId_;
    entry->fn = std::move(listener);
    entries_.push_back(std::move(entry));
    return lastId_;
  }
  // False when no listener has that id (already removed, or never added).
  bool RemoveListener(ListenerId id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if ((*it)->id == id) {
        (*it)->removed = true;
        entries_.erase(it);
        return true;
      }
    return false;
  }
  void RemoveAllListeners() {
    for (auto& e : entries_) e->removed = true;
    entries_.clear();
  }
  int GetListenerCount() const { return static_cast<int>(entries_.size()); }

  void Invoke(Args... args) const {
    // Copy so the entries stay alive while listeners edit the list.
    const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
    for (const auto& e : snapshot)
      if (!e->removed) e->fn(args...);
  }

 private:
  struct Entry {
    ListenerId id = 0;
    Listener fn;
    bool removed = false;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  ListenerId lastId_ = 0;
};

}  // namespace Engine
