/*
 * Times parts of a frame with four registered systems whose order numbers place them around the
 * measured services. The probes leave clock readings in gMarks and write the differences into
 * gCurrent, which is copied to gLast at the end of the frame. They share this state without locks,
 * and a difference is right only if the probe that set its starting mark ran earlier.
 */
#include "engine/core/FrameStats.h"

#include <chrono>
#include <memory>

#include "engine/core/System.h"

namespace Engine {
namespace {
using Clock = std::chrono::steady_clock;

FrameStats gCurrent, gLast;

// The service orders the probes sit between: physics 100 and 101 (2D),
// navigation 200, animation 300, rendering 1000.
constexpr int kBeforePhysics = 99, kAfterPhysics = 150, kAfterNavigation = 250,
              kAfterAnimation = 350;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

struct Marks {
  Clock::time_point fixedStart, updateStart, navigationEnd;
};
Marks gMarks;

class ProbeBefore final : public EngineSystem {
 public:
  // Clears the totals, so a frame with no fixed step reports zero physics time.
  void BeginFrame() override { gCurrent = FrameStats{}; }
  void FixedStep(float) override { gMarks.fixedStart = Clock::now(); }
};

class ProbeMiddle final : public EngineSystem {
 public:
  void FixedStep(float) override {
    // Adds instead of assigning because a frame can hold several fixed steps: two of 1.5 ms give 3
    // ms.
    gCurrent.physicsMs += Ms(gMarks.fixedStart, Clock::now());
    ++gCurrent.fixedSteps;
  }
  void AfterUpdate(float) override { gMarks.updateStart = Clock::now(); }
};

class ProbeAfterNavigation final : public EngineSystem {
 public:
  void AfterUpdate(float) override {
    // One reading ends the navigation span and starts the animation span, leaving no gap between
    // them.
    gMarks.navigationEnd = Clock::now();
    gCurrent.navigationMs = Ms(gMarks.updateStart, gMarks.navigationEnd);
  }
};

class ProbeAfterAnimation final : public EngineSystem {
 public:
  void AfterUpdate(float) override {
    gCurrent.animationMs = Ms(gMarks.navigationEnd, Clock::now());
  }
  void EndOfFrame() override { FrameStats::EndFrame(); }
};

const SystemRegistrar kBefore{kBeforePhysics, [] { return std::make_unique<ProbeBefore>(); }};
const SystemRegistrar kMiddle{kAfterPhysics, [] { return std::make_unique<ProbeMiddle>(); }};
const SystemRegistrar kNav{kAfterNavigation,
                           [] { return std::make_unique<ProbeAfterNavigation>(); }};
const SystemRegistrar kAnim{kAfterAnimation,
                            [] { return std::make_unique<ProbeAfterAnimation>(); }};
}  // namespace

const FrameStats& FrameStats::LastFrame() { return gLast; }
FrameStats& FrameStats::Current() { return gCurrent; }
void FrameStats::EndFrame() { gLast = gCurrent; }

}  // namespace Engine
