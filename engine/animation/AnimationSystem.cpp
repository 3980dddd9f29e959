#include "engine/animation/AnimationSystem.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/World.h"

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

void AnimationSystem::AfterUpdate(float deltaTime) {
  // Evaluation calls no user code, so the list cannot change underneath.
  for (Animator* a : Tracked())
    if (World::Runnable(a)) a->Evaluate(deltaTime);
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
