// Feeds arbitrary bytes to the animation readers: the first byte picks an
// animator controller file or a clip file. A controller that loads is played
// by an Animator on a small humanoid for a few frames (every parameter set,
// every state played and crossed to); a clip is sampled across and beyond
// its length. Controllers may name the real clips ("./clips/Walk.json").
// Any crash, leak or undefined behaviour is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Runtime.h"

#ifndef BODYGUARD_SOURCE_ASSETS
#error "BODYGUARD_SOURCE_ASSETS must name the assets folder"
#endif

namespace {

void PlayController(Engine::Runtime& runtime, const std::string& path) {
  std::string error;
  auto controller = Engine::AnimatorController::Load(path, error);
  if (!controller) return;
  auto* body = Engine::SceneObject::Create("Fuzzed");
  // A few bones with the names clips animate, so curves find something.
  Engine::Transform* parent = body->transform();
  for (const char* bone : {"Hips", "Spine", "Chest", "Neck", "Head"}) {
    auto* child = Engine::SceneObject::Create(bone);
    child->transform()->SetParent(parent, false);
    parent = child->transform();
  }
  auto* animator = body->AddComponent<Engine::Animator>();
  animator->applyRootMotion = true;
  animator->controller = path;
  runtime.Frames(2);
  for (const auto& p : controller->parameters) {
    animator->SetFloat(p.name, 0.75f);
    animator->SetInteger(p.name, 2);
    animator->SetBool(p.name, true);
    animator->SetTrigger(p.name);
  }
  runtime.Frames(2);
  for (std::size_t l = 0; l < controller->layers.size(); ++l) {
    const int layer = static_cast<int>(l);
    for (const auto& state : controller->layers[l].states) {
      animator->Play(state.name, layer, 0.5f);
      runtime.Frame();
      animator->CrossFade(state.name, 0.25f, layer);
      (void)animator->GetCurrentAnimatorClipInfo(layer);
      (void)animator->GetNextAnimatorStateInfo(layer);
      runtime.Frame();
    }
    animator->SetLayerWeight(layer, 0.5f);
  }
  runtime.Frames(2);
  Engine::DestroyImmediate(body);
}

void SampleClip(const std::string& path) {
  std::string error;
  auto clip = Engine::AnimationClip::Load(path, error);
  if (!clip) return;
  const float times[] = {-1.f, 0.f, clip->length * 0.5f, clip->length, clip->length * 3.f + 0.1f};
  for (const auto& curve : clip->curves)
    for (float t : times) {
      (void)Engine::AnimationClip::SampleRotation(curve, t);
      (void)Engine::AnimationClip::SamplePosition(curve, t);
      (void)Engine::AnimationClip::SampleScale(curve, t);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Engine::Runtime* runtime = [] {
    FuzzScratch::Link("clips", std::string(BODYGUARD_SOURCE_ASSETS) + "/animation/clips");
    Engine::RuntimeOptions o;
    o.loadBuildList = false;
    return new Engine::Runtime(o);
  }();
  if (size == 0) return 0;
  Engine::LogCapture quiet;
  Engine::AnimatorController::ClearCache();
  Engine::AnimationClip::ClearCache();
  if (data[0] & 1)
    PlayController(*runtime, FuzzScratch::Write("Fuzz.controller.json", data + 1, size - 1));
  else
    SampleClip(FuzzScratch::Write("Fuzz.clip.json", data + 1, size - 1));
  return 0;
}
