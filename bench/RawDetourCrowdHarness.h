// Benchmark baseline: the fans' chase on the 12 x 120 carpet driven with
// Detour calls only (no components, no transforms), and the scenario both
// this and the component version follow frame by frame.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/MathTypes.h"

namespace Bench {

using Engine::Vec3;

class RawDetourCrowdHarness {
 public:
  // The shared scenario.
  static constexpr float kAgentRadius = 0.3f;
  static constexpr float kFrameTime = 1.0f / 60;
  static Vec3 AgentStart(int index, int count);
  // The star the fans chase at `frame`: walking up and down the carpet, swaying.
  static Vec3 StarAt(int frame);
  struct ArmPose {
    Vec3 center{0};
    Vec3 size{1};
    float yawDegrees = 0;
  };
  // The bodyguard's two arms (0 left, 1 right): ahead of the star, swinging and stretching.
  static ArmPose ArmAt(int frame, int arm);

  explicit RawDetourCrowdHarness(int agentCount);
  ~RawDetourCrowdHarness();
  RawDetourCrowdHarness(const RawDetourCrowdHarness&) = delete;
  RawDetourCrowdHarness& operator=(const RawDetourCrowdHarness&) = delete;

  // One frame: new destinations, arms re-carved, crowd update, positions read out.
  void Step();
  const std::vector<Vec3>& positions() const { return positions_; }
  int frame() const { return frame_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<Vec3> positions_;
  int frame_ = 0;
};

}  // namespace Bench
