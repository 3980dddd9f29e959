// Where the last frame's time went: the physics steps and the navigation
// and animation updates, measured around those services by probes that sit
// next to them in the runtime's service order, and the rendering service's
// own two halves, which it adds itself. Read by the debug overlay.
#pragma once

namespace Engine {

struct FrameStats {
  double physicsMs = 0;     // all fixed steps of the frame (3D and 2D physics)
  double navigationMs = 0;  // agents and obstacles after Update
  double animationMs = 0;   // animators after Update
  // Only in drawn frames: the passes batched on the CPU, and the time spent
  // handing them (and the 2D list) to GL, which the driver may queue.
  double renderBuildMs = 0;
  double glSubmitMs = 0;
  int fixedSteps = 0;

  static const FrameStats& LastFrame();
  // The probes' own bookkeeping.
  static FrameStats& Current();
  static void EndFrame();
};

}  // namespace Engine
