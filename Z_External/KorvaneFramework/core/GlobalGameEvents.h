// The process-wide event bus: callbacks registered per global event and
// called synchronously, depth first, in registration order.
#pragma once

#include "Z_External/KorvaneFramework/core/Callback.h"
#include "Z_External/KorvaneFramework/core/GlobalEvent/GlobalEventStruct.h"

namespace Korvane::Game {

using GlobalEventCallback = Korvane::Callback<>;

class GlobalGameEvents {
 public:
  GlobalGameEvents() = delete;

  static void RegisterEvent(const GlobalEvent::GlobalEventStruct& globalEvent,
                            GlobalEventCallback callback);
  // Removes the last occurrence; nothing when the event or callback is unknown.
  static void UnregisterEvent(const GlobalEvent::GlobalEventStruct& globalEvent,
                              const GlobalEventCallback& callback);
  // `caller` is for the reader of the call site only; it is not passed on.
  static void DispatchEvent(const GlobalEvent::GlobalEventStruct& globalEvent,
                            const void* caller = nullptr);
  static void Initialize();

  // Number of callbacks registered for the event (0 when it has no entry).
  static std::size_t CallbackCount(const GlobalEvent::GlobalEventStruct& globalEvent);
  static bool HasEntry(const GlobalEvent::GlobalEventStruct& globalEvent);
};

}  // namespace Korvane::Game
