// What the engine needs from the machine it runs on, and nothing more: a
// surface to draw on with its GL ES 3.0 context, the platform's events turned
// into input injection and the application's quit, pause and focus, a clock,
// and the sound device. One backend per folder beside this file; the rest of
// the engine reaches the machine only through this interface.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/MathTypes.h"
#include "engine/input/Input.h"

namespace Engine {

enum class PlatformKind { Desktop, Headless };

// One platform event in the engine's terms; a backend turns its own events
// into these and hands them to Platform::Deliver, so that every backend
// means the same by "focus lost" or "a finger went down".
struct PlatformEvent {
  enum class Type {
    Quit,
    Key,          // key, down
    MouseMove,    // position
    MouseButton,  // button, down, position
    TouchDown,    // finger, position
    TouchMove,
    TouchUp,
    GamepadAxis,  // axis, value
    Focus,        // down: focused
    Pause,        // down: paused (minimised, sent to the background)
  };
  Type type = Type::Quit;
  KeyCode key = KeyCode::None;
  bool down = false;
  int button = 0;
  int finger = 0;
  Vec2 position{0, 0};  // screen pixels, origin bottom left
  GamepadAxis axis = GamepadAxis::LeftX;
  float value = 0;
};

class Platform {
 public:
  // The desktop backend, or the one without display and sound.
  static std::unique_ptr<Platform> Create(PlatformKind kind);
  // The platform the running runtime runs on; null between runtimes.
  static Platform* Current();
  static void SetCurrent(Platform* platform);

  virtual ~Platform() = default;

  // No display and no sound: time is the frame time, audio is silent.
  virtual bool isHeadless() const = 0;

  // The surface frames are drawn on (a window, or an offscreen context),
  // with its GL ES 3.0 context made current. False with a one-line reason.
  virtual bool OpenSurface(const std::string& title, int width, int height, std::string& error) = 0;
  virtual void CloseSurface() = 0;
  virtual bool hasSurface() const = 0;
  // Shows the frame drawn on the surface.
  virtual void Present() = 0;

  // Hands this frame's events to the engine; false once the platform asked
  // to quit. With `playerInput` off (a replay plays its recorded input) only
  // quitting and what concerns the surface itself get through.
  virtual bool PumpEvents(bool playerInput) = 0;
  // The person asked for a picture of the screen since the last call (F12 on
  // a desktop).
  virtual bool TakeScreenshotRequest() { return false; }

  // Seconds since the platform started, monotonic.
  virtual double Seconds() const = 0;
  // Sleeps so frames follow Application::targetFrameRate; returns the frame time.
  virtual float Pace() = 0;

  // Fills `frames` interleaved stereo floats at `rate`; called on the
  // device's own thread.
  using AudioPull = std::function<void(float* out, int frames, int rate)>;
  // Starts the sound device pulling from `pull`; returns its sample rate, or
  // 0 with `error` saying why (empty when the platform is silent by design).
  virtual int OpenAudio(AudioPull pull, std::string& error) = 0;
  // Stops the pulls before it returns.
  virtual void CloseAudio() = 0;

  // Turns an event into input injection and application state; what every
  // backend's PumpEvents ends in.
  static void Deliver(const PlatformEvent& event);
};

}  // namespace Engine
