/*
 * Feeds the engine's touches for the frame into MobileInput, filtered by whether they lie over the
 * user interface. Start registers this component as the handler, then Update routes touches by
 * phase to the start, continue and finish steps. Whether a finger counts as pressing is kept in
 * MobileInput, not here, so those steps ask it before they act. The three public flags decide how
 * touches that cross the interface behave.
 */
#include "Z_External/KorvaneFramework/input/TouchEventsHandler.h"

#include "Z_External/KorvaneFramework/input/MobileInput.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/EventSystem.h"

namespace Korvane::Mobile::Touch {

void TouchEventsHandler::Start() { MobileInput::RegisterTouchHandler(this); }

void TouchEventsHandler::Update() {
  for (const Engine::Touch& t : Engine::Input::touches()) {
    switch (t.phase) {
      case Engine::TouchPhase::Began: StartInteraction(t.position, t.fingerId); break;
      case Engine::TouchPhase::Moved:
      case Engine::TouchPhase::Stationary: ContinueInteraction(t.position, t.fingerId); break;
      case Engine::TouchPhase::Ended: FinishInteraction(t.position, t.fingerId); break;
      case Engine::TouchPhase::Canceled: break;
    }
  }
  // Ticks after the loop, so this frame's presses and releases are already recorded, and also on
  // frames without touches.
  MobileInput::Tick(Engine::Time::deltaTime);
}

void TouchEventsHandler::OnApplicationPause(bool paused) {
  if (paused) MobileInput::ForceStopPressingAllFingers();
}

bool TouchEventsHandler::IsOverUI(Engine::Vec2 position) const {
  Engine::EventSystem* events = Engine::EventSystem::current();
  // Without an event system there is no interface to hit, so touches pass through.
  if (!events) return false;
  return !events->RaycastAll(position).empty();
}

void TouchEventsHandler::StartInteraction(Engine::Vec2 pos, int fingerId) {
  if (!IsOverUI(pos) || forceInteractionWhenOverUI)
    MobileInput::StartTouchInteraction(pos, fingerId);
}

void TouchEventsHandler::ContinueInteraction(Engine::Vec2 pos, int fingerId) {
  // A touch that is down need not be a press: it may have begun over the interface. Such a finger
  // starts pressing at its first move or rest outside it, if startInteractionWhenEndOverUI is set.
  // With stopInteractionWhenOverUI also set, a drag across a button ends one press and starts
  // another on the far side.
  if (MobileInput::IsFingerPressing(fingerId)) {
    if (stopInteractionWhenOverUI && IsOverUI(pos))
      MobileInput::FinishTouchInteraction(pos, fingerId);
    else
      MobileInput::ContinueTouchInteraction(pos, fingerId);
  } else if (!IsOverUI(pos) && startInteractionWhenEndOverUI) {
    MobileInput::StartTouchInteraction(pos, fingerId);
  }
}

void TouchEventsHandler::FinishInteraction(Engine::Vec2 pos, int fingerId) {
  // A touch that stayed over the interface may have no press to finish, so its end must not report
  // a release.
  if (MobileInput::IsFingerPressing(fingerId)) MobileInput::FinishTouchInteraction(pos, fingerId);
}

ENGINE_REGISTER_TYPE(TouchEventsHandler, "TouchEventsHandler") {
  t.Order(TouchEventsHandler::kExecutionOrder)
      .Field("stopInteractionWhenOverUI", &TouchEventsHandler::stopInteractionWhenOverUI)
      .Field("startInteractionWhenEndOverUI", &TouchEventsHandler::startInteractionWhenEndOverUI)
      .Field("forceInteractionWhenOverUI", &TouchEventsHandler::forceInteractionWhenOverUI);
}

}  // namespace Korvane::Mobile::Touch
