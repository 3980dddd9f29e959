#include "engine/animation/AnimationSystem.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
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
}

AnimationSystem::~AnimationSystem() {
  AnimatorController::ClearCache();
  AnimationClip::ClearCache();
}

// The six planes of a camera's view volume, normals pointing inwards.
struct AnimationSystem::Frustum {
  Vec4 planes[6];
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
    const Mat4 m = glm::transpose(c->projectionMatrix() * c->worldToCameraMatrix());
    Frustum f;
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
  std::vector<Frustum> frustums;
  bool frustumsTaken = false;
  // Evaluation calls no user code, so the list cannot change underneath.
  for (Animator* a : Tracked()) {
    if (!World::Runnable(a)) continue;
    bool seen = true;
    if (a->cullingMode != AnimatorCullingMode::AlwaysAnimate) {
      if (!frustumsTaken) {
        frustums = CameraFrustums();
        frustumsTaken = true;
      }
      // The character's middle, about a metre above its feet.
      const Vec3 centre = a->transform()->position() + Vec3(0, 1, 0);
      seen = std::any_of(frustums.begin(), frustums.end(), [&](const Frustum& f) {
        return f.Sees(centre, Animator::kCullingRadius);
      });
    }
    a->Evaluate(deltaTime, seen);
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
