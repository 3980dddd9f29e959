// The desktop window: SDL events in (keys, mouse, touches and the first game
// controller as input; focus and minimising as the application's pause;
// closing as quit), an OpenGL ES 3.0 context the renderer draws with,
// frames out. F11 toggles fullscreen, F12 writes a screenshot into the data
// folder.
#pragma once

#include <memory>
#include <string>

namespace Engine {

class Window {
 public:
  // Null with a one-line reason when no display is available.
  static std::unique_ptr<Window> Open(const std::string& title, int width, int height,
                                      std::string& error);
  virtual ~Window() = default;
  // Feeds this frame's platform events to the engine; false once closed.
  // With `playerInput` off (a replay plays its recorded input) the keys,
  // pointers, controllers, focus and minimising of the window reach nothing,
  // so a hand on the mouse cannot send the replay another way; closing, F11
  // and F12 still work.
  virtual bool Pump(bool playerInput) = 0;
  // Shows the frame the renderer drew (and writes a screenshot if F12 asked for one).
  virtual void Present() = 0;
  // Sleeps so frames follow the target frame rate; returns the frame time.
  virtual float Pace() = 0;
};

}  // namespace Engine
