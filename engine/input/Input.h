// This frame's touches, keys and mouse. The window backend, tests and the
// built-in player all feed raw events through the same injection calls, and
// the runtime turns them into per-frame state at the start of each frame.
#pragma once

#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/input/KeyCode.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0};       // pixels, origin bottom left
  Vec2 deltaPosition{0};  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
  float deltaTime = 0;
  int tapCount = 1;
};

class Input {
 public:
  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  static bool anyKeyDown();

  static Vec2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static bool mousePresent();

  // Turns the left mouse button into finger 0, as on a touch screen.
  static inline bool mouseAsTouch = true;

  // Raw events, applied at the start of the next frame in the order given.
  static void InjectTouchDown(int fingerId, Vec2 position);
  static void InjectTouchMove(int fingerId, Vec2 position);
  static void InjectTouchUp(int fingerId, Vec2 position);
  static void InjectTouchCancel(int fingerId);
  static void InjectKey(KeyCode key, bool down);
  static void InjectMouseMove(Vec2 position);
  static void InjectMouseButton(int button, bool down, Vec2 position);
  // Lifts every finger and key (focus lost).
  static void InjectReleaseAll();

  // Runtime hooks.
  static void BeginFrame(float deltaTime);
  static void Reset();
  // Whether raw events are waiting (replays record them).
  static bool HasPendingEvents();
};

}  // namespace Engine
