#include "engine/animation/AnimationSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorPoseCache.h"
#include "engine/core/Application.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace Engine {
namespace {

std::vector<Animator*>& Tracked() {
  static std::vector<Animator*> list;
  return list;
}

// After navigation, which moves the agents the animators may follow.
const SystemRegistrar kRegistrar{300, [] { return std::make_unique<AnimationSystem>(); }};

}  // namespace

// Each run starts from the files as they are now.
AnimationSystem::AnimationSystem() {
  AnimatorController::ClearCache();
  AnimationClip::ClearCache();
  AnimatorPoseCache::Clear();
}

AnimationSystem::~AnimationSystem() {
  AnimatorController::ClearCache();
  AnimationClip::ClearCache();
  AnimatorPoseCache::Clear();
}

// The six planes of a camera's view volume, normals pointing inwards.
struct AnimationSystem::Frustum {
  Vec4 planes[6];
  Vec3 eye{0};
  // Distances from the eye times this compare with the distance limits:
  // 1 for a 60 degree view, 0 where size on screen does not shrink with
  // distance (orthographic cameras).
  float distanceScale = 1;
  bool Sees(Vec3 centre, float radius) const {
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
  }
};

std::vector<AnimationSystem::Frustum> AnimationSystem::CameraFrustums() {
  std::vector<Frustum> out;
  if (!Application::isRendering()) return out;  // nothing is drawn: nothing is seen
  for (const Camera* c : Camera::ActiveCameras()) {
    // Rows of the clip matrix combine into the planes (Gribb and Hartmann).
    const Mat4 projection = c->projectionMatrix();
    const Mat4 m = glm::transpose(projection * c->worldToCameraMatrix());
    Frustum f;
    f.eye = c->transform()->position();
    // A perspective projection scales y by 1 / tan(half the view angle).
    const bool perspective = projection[3][3] == 0;
    f.distanceScale =
        perspective ? 1.0f / (projection[1][1] * std::tan(glm::radians(30.0f))) : 0.0f;
    for (int i = 0; i < 3; ++i) {
      f.planes[2 * i] = m[3] + m[i];
      f.planes[2 * i + 1] = m[3] - m[i];
    }
    for (Vec4& p : f.planes) p /= std::max(glm::length(Vec3(p)), 1e-6f);
    out.push_back(f);
  }
  return out;
}

void AnimationSystem::AfterUpdate(float deltaTime) {
  AnimatorPoseCache::BeginFrame();
  lastSeen_ = lastComposed_ = lastShared_ = 0;
  std::vector<Frustum> frustums;
  bool frustumsTaken = false;
  // Far clip times are rounded to half the frames a rate skips: coarse
  // enough that poses come out alike, fine enough that two poses in a row
  // never round to the same time (which would stall and then jump).
  constexpr float kStep = 1.0f / 60;
  // Evaluation calls no user code, so the list cannot change underneath.
  for (Animator* a : Tracked()) {
    if (!World::Runnable(a)) continue;
    bool seen = true;
    Animator::PoseLod lod;
    lod.share = crowdShortcuts;
    if (a->cullingMode != AnimatorCullingMode::AlwaysAnimate) {
      if (!frustumsTaken) {
        frustums = CameraFrustums();
        frustumsTaken = true;
      }
      // The character's middle, about a metre above its feet.
      const Vec3 centre = a->transform()->position() + Vec3(0, 1, 0);
      seen = false;
      float nearest = std::numeric_limits<float>::infinity();
      for (const Frustum& f : frustums) {
        if (!f.Sees(centre, Animator::kCullingRadius)) continue;
        seen = true;
        nearest = std::min(nearest, glm::length(centre - f.eye) * f.distanceScale);
      }
      if (seen) ++lastSeen_;
      if (seen && crowdShortcuts) {
        lod.rate = nearest > kQuarterRateDistance ? 4 : nearest > kHalfRateDistance ? 2 : 1;
        lod.quantum = lod.rate > 1 ? kStep * static_cast<float>(lod.rate) / 2 : 0.0f;
      }
    }
    switch (a->Evaluate(deltaTime, seen, lod)) {
      case Animator::Posed::Composed: ++lastComposed_; break;
      case Animator::Posed::Shared: ++lastShared_; break;
      case Animator::Posed::No: break;
    }
  }
}

void AnimationSystem::Track(Animator* animator) {
  auto& list = Tracked();
  if (std::find(list.begin(), list.end(), animator) == list.end()) list.push_back(animator);
}

void AnimationSystem::Untrack(Animator* animator) {
  auto& list = Tracked();
  list.erase(std::remove(list.begin(), list.end(), animator), list.end());
}

}  // namespace Engine
