// What the last rendered frame cost: draw calls and triangles, for tests and
// the debug overlay. Counted from the batches even when no GL context exists.
#pragma once

namespace Engine {

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int instances = 0;  // objects drawn through instanced calls
  int cameras = 0;
  int lights = 0;
  int uiItems = 0;

  static const RenderStats& LastFrame();
  static void Publish(const RenderStats& frame);
};

}  // namespace Engine
