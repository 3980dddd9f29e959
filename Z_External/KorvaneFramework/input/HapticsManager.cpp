/*
 * Decides whether a feedback request reaches the device handler and saves the on/off preference
 * whenever it is switched. SingletonAwake prepares the preference and the handler, applies the
 * starting state and only then subscribes to the settings events. Those events and direct callers
 * share the same enable and disable methods, while Trigger checks availability and preference
 * again on every request.
 */
#include "Z_External/KorvaneFramework/input/HapticsManager.h"

#include "Z_External/KorvaneFramework/core/GlobalEvent/Settings.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "Z_External/KorvaneFramework/core/Log.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::Mobile {
namespace {
using Korvane::Game::GlobalEventCallback;
using Korvane::Game::GlobalGameEvents;
namespace Events = Korvane::Game::GlobalEvent;

// A function-local static is built on first use, so a factory can be set even during static
// initialisation of another source file.
std::function<std::unique_ptr<Haptics::HapticsHandler>()>& Factory() {
  static std::function<std::unique_ptr<Haptics::HapticsHandler>()> f;
  return f;
}
}  // namespace

// Only stores the factory. It is called in SingletonAwake, so setting one later does not replace
// the handler of a manager already awake.
void HapticsManager::SetHandlerFactory(
    std::function<std::unique_ptr<Haptics::HapticsHandler>()> factory) {
  Factory() = std::move(factory);
}

void HapticsManager::SingletonAwake() {
  // Must come before the enable or disable call below, since both write to this object.
  hapticsEnabled_ = std::make_unique<Data::PrefsBool>("HapticsEnabled", true);
  // Calling an empty std::function would throw, hence the test. A factory that returns null is
  // caught by the fallback that follows.
  if (Factory()) handler_ = Factory()();
  if (!handler_) {
    Log::LogMsg(Log::eWarning, "HapticsManager",
                "Unable to initialize a valid handler, use a default Haptics Handler instead");
    handler_ = std::make_unique<Haptics::HapticsHandler>();
  }
  if (handler_->IsHapticsAvailable() && hapticsEnabled_->value)
    EnableHaptics();
  else
    DisableHaptics();
  GlobalGameEvents::RegisterEvent(Events::Settings::SwitchOffHaptics,
                                  GlobalEventCallback::Bind(this, &HapticsManager::DisableHaptics));
  GlobalGameEvents::RegisterEvent(Events::Settings::SwitchOnHaptics,
                                  GlobalEventCallback::Bind(this, &HapticsManager::EnableHaptics));
  registered_ = true;
}

// The callbacks are bound anew, so object and method must match those used at registration. The
// flag makes this do nothing for an instance that never subscribed, or on a second call.
void HapticsManager::OnDestroy() {
  if (!registered_) return;
  GlobalGameEvents::UnregisterEvent(
      Events::Settings::SwitchOffHaptics,
      GlobalEventCallback::Bind(this, &HapticsManager::DisableHaptics));
  GlobalGameEvents::UnregisterEvent(
      Events::Settings::SwitchOnHaptics,
      GlobalEventCallback::Bind(this, &HapticsManager::EnableHaptics));
  registered_ = false;
}

// Without an available device this returns before touching the preference. A non-null handler
// implies that the preference exists, because SingletonAwake creates it first.
void HapticsManager::EnableHaptics() {
  if (!handler_ || !handler_->IsHapticsAvailable()) return;
  hapticsEnabled_->value = true;
  hapticsEnabled_->Save();
  handler_->SetHapticsEnabled(true);
}

// Needs only the preference, not an available device, so switching off is saved in either case.
void HapticsManager::DisableHaptics() {
  if (!hapticsEnabled_) return;
  hapticsEnabled_->value = false;
  hapticsEnabled_->Save();
  if (handler_) handler_->SetHapticsEnabled(false);
}

void HapticsManager::Trigger(EHapticFeedback feedback) {
  if (!handler_) {
    Log::LogMsg(Log::eError, "HapticsManager", "Unable to find any Handler for the Haptics Manager",
                sceneObject());
    return;
  }
  // Unavailable or switched-off haptics are a normal state, so the request is dropped without a
  // log entry.
  if (!handler_->IsHapticsAvailable() || !HapticsEnabled()) return;
  switch (feedback) {
    case SelectionChange: handler_->TriggerSelectionChange(); break;
    case ImpactLight: handler_->TriggerImpactLight(); break;
    case ImpactMedium: handler_->TriggerImpactMedium(); break;
    case ImpactHeavy: handler_->TriggerImpactHeavy(); break;
    case Success: handler_->TriggerNotifySuccess(); break;
    case Failure: handler_->TriggerNotifyFailure(); break;
    // The handler has no method for these two values, so they are logged and nothing is triggered.
    case Warning:
    case None:
      Log::LogMsg(Log::eError, "Mobile_Haptics",
                  std::string("Unable to trigger ") + (feedback == Warning ? "Warning" : "None") +
                      " [Unknown trigger type]");
      break;
    default: break;
  }
}

ENGINE_REGISTER_TYPE(HapticsManager, "HapticsManager") {
  // The numbers repeat the enum's values and must change with them; note that Warning is 5 and
  // Failure is 6.
  Engine::RegisterEnumNames<HapticsManager::EHapticFeedback>({{"SelectionChange", 0},
                                                              {"ImpactLight", 1},
                                                              {"ImpactMedium", 2},
                                                              {"ImpactHeavy", 3},
                                                              {"Success", 4},
                                                              {"Warning", 5},
                                                              {"Failure", 6},
                                                              {"None", 7}});
  t.Field("dontDestroyOnLoad", &HapticsManager::dontDestroyOnLoad);
}

}  // namespace Korvane::Mobile
