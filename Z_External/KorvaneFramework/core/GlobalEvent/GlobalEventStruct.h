// Identifies one global event of the bus: a number and a name, both of which
// must match for two events to be the same.
#pragma once

#include <string>
#include <utility>

namespace Korvane::Game::GlobalEvent {

struct GlobalEventStruct {
  int value = 0;
  std::string name;

  GlobalEventStruct(int val, std::string eventName) : value(val), name(std::move(eventName)) {}
  const std::string& Name() const { return name; }

  friend bool operator==(const GlobalEventStruct& a, const GlobalEventStruct& b) {
    return a.value == b.value && a.name == b.name;
  }
};

}  // namespace Korvane::Game::GlobalEvent
