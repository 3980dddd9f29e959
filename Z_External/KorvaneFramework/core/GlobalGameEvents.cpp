/*
 * Keeps a callback list per event in one process-wide table and runs that list on dispatch.
 * Registering creates a missing entry, while unregistering, dispatching and the queries only look
 * one up and leave the table as it was. The table lock is released before a list is used, so a
 * callback may register, unregister or dispatch again without deadlock.
 */
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"

#include <map>
#include <mutex>
#include <tuple>

#include "Z_External/KorvaneFramework/core/CallbackList.h"

namespace Korvane::Game {
namespace {

// Compares the number first and the name second, in line with the events' equality: {256, "A"} and
// {256, "B"} get separate entries.
struct EventLess {
  bool operator()(const GlobalEvent::GlobalEventStruct& a,
                  const GlobalEvent::GlobalEventStruct& b) const {
    return std::tie(a.value, a.name) < std::tie(b.value, b.name);
  }
};

// Entries are never removed, so a list found once stays valid; the lock
// only guards the table's shape. The bus is a main-thread service, but a
// stray call from elsewhere must not corrupt the table.
struct Table {
  std::mutex mutex;
  std::map<GlobalEvent::GlobalEventStruct, CallbackList<>, EventLess> sGlobalEventsCallbacks;

  CallbackList<>* Find(const GlobalEvent::GlobalEventStruct& e) {
    std::lock_guard lock(mutex);
    auto it = sGlobalEventsCallbacks.find(e);
    return it == sGlobalEventsCallbacks.end() ? nullptr : &it->second;
  }
  CallbackList<>& FindOrAdd(const GlobalEvent::GlobalEventStruct& e) {
    std::lock_guard lock(mutex);
    // try_emplace builds the list in place, as CallbackList cannot be copied; an existing entry
    // keeps its callbacks.
    return sGlobalEventsCallbacks.try_emplace(e).first->second;
  }
};

Table& GetTable() {
  static Table table;
  return table;
}

}  // namespace

void GlobalGameEvents::Initialize() { GetTable(); }

void GlobalGameEvents::RegisterEvent(const GlobalEvent::GlobalEventStruct& globalEvent,
                                     GlobalEventCallback callback) {
  GetTable().FindOrAdd(globalEvent).Add(std::move(callback));
}

void GlobalGameEvents::UnregisterEvent(const GlobalEvent::GlobalEventStruct& globalEvent,
                                       const GlobalEventCallback& callback) {
  if (CallbackList<>* list = GetTable().Find(globalEvent)) list->Remove(callback);
}

void GlobalGameEvents::DispatchEvent(const GlobalEvent::GlobalEventStruct& globalEvent,
                                     const void* /*caller*/) {
  // A callback added during the dispatch waits for the next one, and one removed during it may
  // still run.
  if (CallbackList<>* list = GetTable().Find(globalEvent)) list->Invoke();
}

std::size_t GlobalGameEvents::CallbackCount(const GlobalEvent::GlobalEventStruct& globalEvent) {
  CallbackList<>* list = GetTable().Find(globalEvent);
  return list ? list->Count() : 0;
}

bool GlobalGameEvents::HasEntry(const GlobalEvent::GlobalEventStruct& globalEvent) {
  return GetTable().Find(globalEvent) != nullptr;
}

}  // namespace Korvane::Game
