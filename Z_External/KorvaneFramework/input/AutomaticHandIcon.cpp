/*
 * Moves a target towards the mouse and turns the press and release edges of finger 0 into animator
 * triggers. Update moves first, then handles touches, then reads the shortcuts, so a key that
 * locks movement takes effect from the next Update. Fades run as a routine over several frames,
 * and the hidden flag they set at their end feeds back into movement speed and into whether
 * touches are handled.
 */
#include "Z_External/KorvaneFramework/input/AutomaticHandIcon.h"

#include <algorithm>

#include "Z_External/KorvaneFramework/core/Log.h"
#include "Z_External/KorvaneFramework/input/MobileInput.h"
#include "engine/animation/Animator.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Image.h"

namespace Korvane::Video {
using Korvane::Mobile::Touch::MobileInput;

// Recordings are made with other builds; in this one the hand stays out.
void AutomaticHandIcon::Start() { Engine::Destroy(this); }

void AutomaticHandIcon::Update() {
  if (!isStatic) Move();
  if (!isHidden || processEventsWhenHidden) ProcessTouches();
  if (Engine::Input::GetKeyDown(fadeInOutShortcut)) isHidden ? Show() : Hide();
  if (Engine::Input::GetKeyDown(lockUnlockShortcut)) isStatic = !isStatic;
  // lockAxis is a multiplier, 1 for free and 0 for frozen. A fractional value set beforehand goes
  // to 0 and then to 1, so it does not come back.
  if (Engine::Input::GetKeyDown(lockOnXAxis)) lockAxis.x = lockAxis.x != 0 ? 0.0f : 1.0f;
  if (Engine::Input::GetKeyDown(lockOnYAxis)) lockAxis.y = lockAxis.y != 0 ? 0.0f : 1.0f;
}

// The limit is in pixels per call, as no frame time enters. With maxSpeed (1, 1) and the pointer
// 30 right and 40 up, the distance is 50 and the step is (0.6, 0.8).
void AutomaticHandIcon::Move() {
  if (!targettedObject) return;
  const Engine::Vec3 pos = targettedObject->position();
  const Engine::Vec2 p(pos.x, pos.y);
  const Engine::Vec2 d = Engine::Input::mousePosition() - p;
  Engine::Vec2 speed = (infiniteSpeedWhenHidden && isHidden) ? Engine::Vec2(1000, 1000) : maxSpeed;
  speed *= lockAxis;
  const float len = glm::length(d);
  // A target already on the pointer has length 0, which must not be divided by.
  Engine::Vec2 step = len > 0 ? d / len * speed : Engine::Vec2(0);
  // A step as long as the remaining distance would overshoot and make the hand jitter around the
  // pointer, so it lands exactly on it instead, still held on a locked axis.
  if (glm::length(step) >= len) step = d * lockAxis;
  Engine::Vec2 next = p + step;
  if (lockOnScreen) {
    // std::clamp needs an upper bound no smaller than the lower one. At a width of 150 with
    // margins of 100, the upper bound would be 50; the max raises it to 100.
    next.x = std::clamp(next.x, screenAnchorsMin.x,
                        std::max(screenAnchorsMin.x,
                                 static_cast<float>(Engine::Screen::width()) - screenAnchorsMax.x));
    next.y = std::clamp(next.y, screenAnchorsMin.y,
                        std::max(screenAnchorsMin.y, static_cast<float>(Engine::Screen::height()) -
                                                         screenAnchorsMax.y));
  }
  targettedObject->SetPosition(Engine::Vec3(next.x, next.y, 0));
}

// currentState makes the two events alternate: a release edge with no press handled before it
// fires nothing.
void AutomaticHandIcon::ProcessTouches() {
  if (currentState == eReleased && MobileInput::IsFingerFramePressed(0)) {
    currentState = ePressed;
    ProcessEvents(eOnTouch);
  } else if (currentState == ePressed && MobileInput::IsFingerFrameRelease(0)) {
    currentState = eReleased;
    ProcessEvents(eOnRelease);
  }
}

// Entries run in list order, and several may match one event. Without an animator, each matching
// entry logs its own error.
void AutomaticHandIcon::ProcessEvents(EInputEvent input) {
  for (const auto& e : animationEvents) {
    if (e.inputEvent != input) continue;
    if (!animator) {
      Log::LogMsg(Log::eError, "AutomaticHandIcon", "Unable to process anim event, No animator!",
                  sceneObject());
      continue;
    }
    if (e.eventType == HandIconAnimationEvent::eEnableTrigger)
      animator->SetTrigger(e.animationTrigger);
    else
      animator->ResetTrigger(e.animationTrigger);
  }
}

void AutomaticHandIcon::Fade(bool show) {
  if (!handImage) return;
  // Two fades at once would both write the alpha, so the running one is stopped. The new one
  // starts from the alpha reached so far, which avoids a jump.
  if (fade_) StopRoutine(fade_);
  fade_ = StartRoutine(FadeRoutine(handImage->color.a, show ? maxAlpha : 0.0f, show));
}

Engine::Routine AutomaticHandIcon::FadeRoutine(float from, float to, bool show) {
  float progress = 0;
  while (progress < 1) {
    // With fadeTime 0.2 and frames of 0.05 seconds, progress grows by 0.25 and the fade takes four
    // steps. A fadeTime of zero or less completes in one step.
    progress += fadeTime > 0 ? Engine::Time::deltaTime / fadeTime : 1.0f;
    // The image is tested each time because it may disappear while the routine is suspended.
    if (handImage) handImage->color.a = from + (to - from) * std::clamp(progress, 0.0f, 1.0f);
    co_yield nullptr;
  }
  // Set only after the last alpha step, so a hand that is fading out still moves and handles
  // touches as a visible one.
  isHidden = !show;
  co_yield nullptr;
}

ENGINE_REGISTER_TYPE(AutomaticHandIcon::HandIconAnimationEvent, "HandIconAnimationEvent") {
  using E = AutomaticHandIcon::HandIconAnimationEvent;
  Engine::RegisterEnumNames<AutomaticHandIcon::EInputEvent>({{"eOnTouch", 0}, {"eOnRelease", 1}});
  Engine::RegisterEnumNames<E::EEventType>({{"eEnableTrigger", 0}, {"eDisableTrigger", 1}});
  t.Field("inputEvent", &E::inputEvent)
      .Field("eventType", &E::eventType)
      .Field("animationTrigger", &E::animationTrigger);
}

ENGINE_REGISTER_TYPE(AutomaticHandIcon, "AutomaticHandIcon") {
  // The four shortcut keys are not among the registered fields.
  t.Field("targettedObject", &AutomaticHandIcon::targettedObject)
      .Field("handImage", &AutomaticHandIcon::handImage)
      .Field("animator", &AutomaticHandIcon::animator)
      .Field("animationEvents", &AutomaticHandIcon::animationEvents)
      .Field("maxSpeed", &AutomaticHandIcon::maxSpeed)
      .Field("infiniteSpeedWhenHidden", &AutomaticHandIcon::infiniteSpeedWhenHidden)
      .Field("lockAxis", &AutomaticHandIcon::lockAxis)
      .Field("lockOnScreen", &AutomaticHandIcon::lockOnScreen)
      .Field("screenAnchorsMin", &AutomaticHandIcon::screenAnchorsMin)
      .Field("screenAnchorsMax", &AutomaticHandIcon::screenAnchorsMax)
      .Field("isStatic", &AutomaticHandIcon::isStatic)
      .Field("maxAlpha", &AutomaticHandIcon::maxAlpha)
      .Field("fadeTime", &AutomaticHandIcon::fadeTime)
      .Field("processEventsWhenHidden", &AutomaticHandIcon::processEventsWhenHidden);
}

}  // namespace Korvane::Video
