// Poses that animators of the same rig evaluate alike, shared between them:
// a crowd of fans from one template, in the same state at the same clip
// time, evaluates its clips once and every fan only copies the result into
// its bones. A pose depends on nothing but its key, so one evaluated on an
// earlier frame serves as well; those not asked for in a few frames go.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/MathTypes.h"

namespace Engine {

// The local values an animator writes into its bound transforms, one entry
// per binding.
struct AnimatorPose {
  std::vector<Vec3> position;
  std::vector<Quat> rotation;
  std::vector<Vec3> scale;
  void Resize(std::size_t n) {
    position.resize(n);
    rotation.resize(n);
    scale.resize(n);
  }
};

class AnimatorPoseCache {
 public:
  // Layers a shared pose may have; animators with more evaluate their own.
  static constexpr int kMaxLayers = 4;
  // What decides a pose besides the rig: per layer its weight, the current
  // state and sample time, and in a transition the next state, its time and
  // the blend.
  struct Key {
    std::array<std::uint32_t, 1 + 7 * kMaxLayers> words{};
    int used = 0;
    void Add(std::uint32_t w) { words[static_cast<std::size_t>(used++)] = w; }
    void Add(float f);
    bool operator==(const Key& o) const;
  };

  // The same number for every animator whose bindings, rest poses and
  // controller agree, since only those can take each other's poses; the
  // signature is whatever describes that.
  static int RigId(const std::vector<std::uint32_t>& signature);
  // Rig numbers are handed out again after Clear; an animator that holds
  // one from an earlier generation asks again.
  static std::uint32_t Generation();

  // The pose an animator of the rig evaluated under this key lately, or null.
  static const AnimatorPose* Find(const Key& key);
  // A pose to evaluate into, found under this key from now on.
  static AnimatorPose* Insert(const Key& key, std::size_t bindings);

  // Once per animation pass: drops the poses nobody asked for lately.
  static void BeginFrame();
  // Forgets the rigs too (a new run, new controllers).
  static void Clear();
};

}  // namespace Engine
