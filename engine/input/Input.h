// This frame's touches, keys, mouse and game controller. The window
// backend, tests and the built-in player all feed raw events through the
// same injection calls, and the runtime turns them into per-frame state at
// the start of each frame.
#pragma once

#include <string>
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

// A game controller's sticks, from -1 to 1, x to the right and y up.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, Count };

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

  // The first connected controller's stick, as it is; 0 with none.
  static float GetGamepadAxis(GamepadAxis axis);

  // Virtual axes and buttons: one name for every device that does the job.
  //   "Horizontal": right arrow or D +1, left arrow or A -1, the left stick
  //                 and the d-pad.
  //   "Vertical":   up arrow or W +1, down arrow or S -1, likewise.
  //   "Submit":     Return, keypad Enter, Space, the pad's A or Start.
  //   "Cancel":     Escape (a phone's Back key arrives as Escape), the pad's
  //                 B or Back.
  // Keys give the full value; the stick counts from the edge of its dead
  // zone, so a stick at rest reads 0. Of keys and stick, the one pushed
  // further wins. An unknown name reads 0 (or false) and is reported once.
  static float GetAxisRaw(const std::string& axisName);
  static bool GetButton(const std::string& buttonName);
  static bool GetButtonDown(const std::string& buttonName);
  static bool GetButtonUp(const std::string& buttonName);
  static constexpr float kStickDeadZone = 0.2f;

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
  // A stick's new position (values beyond -1..1 are clamped).
  static void InjectGamepadAxis(GamepadAxis axis, float value);
  // Lifts every finger and key and centres the sticks (focus lost).
  static void InjectReleaseAll();

  // Runtime hooks.
  static void BeginFrame(float deltaTime);
  static void Reset();
  // Whether raw events are waiting (replays record them).
  static bool HasPendingEvents();
};

}  // namespace Engine
