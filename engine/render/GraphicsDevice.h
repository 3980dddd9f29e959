// The GL ES 3 context the renderer draws with: the window's, or the headless
// platform's offscreen one drawing into a framebuffer at the screen size.
// Without either, nothing touches GL and rendering only keeps CPU state.
#pragma once

#include <string>
#include <vector>

#include "engine/core/MathTypes.h"

namespace Engine {

class GraphicsDevice {
 public:
  enum class Backend { None, Window, Offscreen };

  static Backend backend();
  static bool available() { return backend() != Backend::None; }
  // Creates (once per process) and makes current the surfaceless context.
  // False with a one-line reason when the headless platform has no context
  // or GL ES 3 is not there.
  static bool OpenOffscreen(std::string& error);
  // The window made its GL context current; frames draw to framebuffer 0.
  static void UseWindowContext();
  static void Release();

  // Binds where the screen frame is drawn, sized to width x height.
  static void BindScreenTarget(int width, int height);
  // The pixels of the screen frame drawn last (bottom row first); empty
  // when nothing was drawn.
  static const std::vector<Color32>& LastFrame(int& width, int& height);
  static bool WriteScreenshot(const std::string& path, std::string& error);
  // Called by the renderer when a screen frame is complete.
  static void FrameDrawn(int width, int height);
  static const std::string& rendererName();
  // Waits until the GPU has finished the queued work (for timing).
  static void Finish();
};

}  // namespace Engine
