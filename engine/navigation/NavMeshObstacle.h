// A box that agents must walk around: while enabled and carving, it is cut
// out of the navigation mesh (widened by the agents' radius), and moving,
// turning or resizing it re-cuts the mesh before the same frame's crowd step.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace Engine {

class NavMeshData;

class NavMeshObstacle : public Component {
 public:
  Vec3 center{0};  // local space
  Vec3 size{1};    // local space, scaled by the transform
  bool carving = true;
  // Changes smaller than these keep the current cut: arms move every frame.
  float carveMoveThreshold = 0.05f;
  float carveTurnThreshold = 2.0f;  // degrees

  // The box the mesh is cut by, in world space: the obstacle's footprint
  // turned about y, before widening by the agent radius.
  struct Footprint {
    Vec3 center{0};
    Vec3 halfExtents{0};
    float yawRadians = 0;
  };
  Footprint WorldFootprint() const;
  bool IsCarved() const { return ref_ != 0; }

  bool ReceivesMessages() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationSystem;
  void Carve(NavMeshData& data);
  void Uncarve(NavMeshData& data);
  void ForgetCarve();
  void WarnIfTooLarge(const NavMeshData& data, Vec3 middle, Vec3 half, float yaw);

  int registryIndex_ = -1;
  std::uint32_t ref_ = 0;
  Footprint carved_;
  std::uint64_t seenVersion_ = 0;
  Vec3 seenCenter_{0}, seenSize_{0};
  bool seenCarving_ = false;
  bool warnedTooLarge_ = false;
  const NavMeshData* carvedOn_ = nullptr;
};

}  // namespace Engine
