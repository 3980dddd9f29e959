// A capture aid: a hand picture that follows the pointer at a limited speed,
// fades on a shortcut and fires animator triggers as finger 0 touches and
// leaves. This program removes it before its first frame; the per-frame
// behaviour below is what it does for as long as it exists.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"

namespace Engine {
class Animator;
class Image;
class Transform;
}  // namespace Engine

namespace Korvane::Video {

class AutomaticHandIcon : public Engine::Component {
 public:
  enum ECurrentState { eReleased = 0, ePressed = 1 };
  enum EInputEvent { eOnTouch = 0, eOnRelease = 1 };

  struct HandIconAnimationEvent {
    enum EEventType { eEnableTrigger = 0, eDisableTrigger = 1 };
    EInputEvent inputEvent = eOnTouch;
    EEventType eventType = eEnableTrigger;
    std::string animationTrigger;
  };

  Engine::Ref<Engine::Transform> targettedObject;
  Engine::Ref<Engine::Image> handImage;
  Engine::Ref<Engine::Animator> animator;
  std::vector<HandIconAnimationEvent> animationEvents;
  Engine::Vec2 maxSpeed{1, 1};
  bool infiniteSpeedWhenHidden = true;
  Engine::Vec2 lockAxis{1, 1};
  bool lockOnScreen = true;
  Engine::Vec2 screenAnchorsMin{100, 100};
  Engine::Vec2 screenAnchorsMax{100, 100};
  bool isStatic = false;
  float maxAlpha = 1;
  float fadeTime = 0.2f;
  bool processEventsWhenHidden = true;
  Engine::KeyCode fadeInOutShortcut = Engine::KeyCode::A;
  Engine::KeyCode lockUnlockShortcut = Engine::KeyCode::S;
  Engine::KeyCode lockOnXAxis = Engine::KeyCode::Q;
  Engine::KeyCode lockOnYAxis = Engine::KeyCode::D;

  bool isHidden = false;
  ECurrentState currentState = eReleased;

  void Start() override;
  void Update() override;
  void Show() { Fade(true); }
  void Hide() { Fade(false); }

 private:
  void Move();
  void ProcessTouches();
  void ProcessEvents(EInputEvent input);
  void Fade(bool show);
  Engine::Routine FadeRoutine(float from, float to, bool show);
  Engine::RoutineHandle fade_;
};

}  // namespace Korvane::Video
