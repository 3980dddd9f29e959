// The desktop window as the executables hold it: the desktop platform with
// its surface open, the renderer drawing to it, F12 writing a screenshot of
// the last frame into the data folder. The runtime runs on `platform()`.
#pragma once

#include <memory>
#include <string>

namespace Engine {

class Platform;

class Window {
 public:
  // Null with a one-line reason when no display is available.
  static std::unique_ptr<Window> Open(const std::string& title, int width, int height,
                                      std::string& error);
  explicit Window(std::unique_ptr<Platform> platform);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  Platform& platform() { return *platform_; }
  // Feeds this frame's platform events to the engine; false once closed.
  // With `playerInput` off (a replay plays its recorded input) the keys,
  // pointers, controllers, focus and minimising of the window reach nothing,
  // so a hand on the mouse cannot send the replay another way; closing, F11
  // and F12 still work.
  bool Pump(bool playerInput);
  // Shows the frame the renderer drew (and writes a screenshot if F12 asked for one).
  void Present();
  // Sleeps so frames follow the target frame rate; returns the frame time.
  float Pace();

 private:
  std::unique_ptr<Platform> platform_;
};

}  // namespace Engine
