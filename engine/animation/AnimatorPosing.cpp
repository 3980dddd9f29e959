// The animator's per-frame half: running the state machines, composing the
// layers' clips into a pose, sharing it between characters of one rig, and
// writing it into the bones.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/animation/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Engine {

// With a quantum, nearby times round to one value so that more animators share a pose: at 0.1,
// both 0.26 and 0.33 become 0.3. Rounding up could pass the end of the clip, hence the cap at its
// length. MakePoseKey and ComposePose both take their times from here, which keeps a key true to
// the pose stored under it.
float Animator::PoseTime(int layer, const Playback& p, float quantum) const {
  const float t = SampleTime(layer, p);
  if (quantum <= 0) return t;
  return std::min(std::round(t / quantum) * quantum, StateOf(layer, p).length());
}

// With a quantum, 0.1 s into a 0.3 s transition gives 0.333, then 5/16 = 0.3125.
float Animator::PoseBlend(const LayerRun& run, float quantum) {
  const float w = Mathf::Clamp01(run.elapsed / run.duration);
  // Sixteen steps of a blend are finer than a far character shows.
  return quantum > 0 ? std::round(w * 16) / 16 : w;
}

// A relative binding holds an offset from its rest pose while layers are composed, so its default
// is "no change"; the others hold absolute values and default to the rest pose. Bindings that none
// of the given layer bits animate keep what they had.
void Animator::ResetToDefaults(std::uint64_t layerBit, Pose& pose) const {
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    const Binding& b = bindings_[i];
    if (!(b.animatedBy & layerBit)) continue;
    pose.position[i] = b.relative ? Vec3(0) : b.restPosition;
    pose.rotation[i] = b.relative ? Quat(1, 0, 0, 0) : b.restRotation;
    pose.scale[i] = b.relative ? Vec3(1) : b.restScale;
  }
}

// Overwrites only the channels the clip has keys for, so the caller must put defaults into `pose`
// first. A state without a clip, or a clip without bindings, leaves those defaults standing.
void Animator::SamplePlayback(int layer, const Playback& p, float t, Pose& pose) const {
  const auto& s = StateOf(layer, p);
  if (!s.clip) return;
  auto it = curveBindings_.find(s.clip.get());
  if (it == curveBindings_.end()) return;
  const auto& curves = s.clip->curves;
  for (std::size_t c = 0; c < curves.size(); ++c) {
    // The list runs parallel to the clip's curves; a negative entry is a curve that drives no
    // binding.
    const int id = it->second[c];
    if (id < 0) continue;
    const auto i = static_cast<std::size_t>(id);
    if (!curves[c].rotation.empty()) pose.rotation[i] = AnimationClip::SampleRotation(curves[c], t);
    if (!curves[c].position.empty()) pose.position[i] = AnimationClip::SamplePosition(curves[c], t);
    if (!curves[c].scale.empty()) pose.scale[i] = AnimationClip::SampleScale(curves[c], t);
  }
}

// Everything that makes two animators' poses equal when their playback is:
// the controller, what each binding writes and from which rest pose, and
// which binding each clip curve drives.
std::vector<std::uint32_t> Animator::RigSignature() const {
  std::vector<std::uint32_t> sig;
  const auto word = [&](auto v) { sig.push_back(static_cast<std::uint32_t>(v)); };
  const auto wide = [&](std::uint64_t v) {
    word(v & 0xffffffffu);
    word(v >> 32);
  };
  const auto number = [&](float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    sig.push_back(bits);
  };
  // The controller counts by address, so two animators share poses only when they hold the same
  // controller object.
  wide(reinterpret_cast<std::uintptr_t>(ctrl_.get()));
  word(bindings_.size());
  for (const Binding& b : bindings_) {
    // One bit per flag: a relative binding that writes only rotation gives 1 + 4 = 5.
    word((b.relative ? 1u : 0u) | (b.writesPosition ? 2u : 0u) | (b.writesRotation ? 4u : 0u) |
         (b.writesScale ? 8u : 0u));
    wide(b.animatedBy);
    wide(b.passesMask);
    for (int k = 0; k < 3; ++k) number(b.restPosition[k]);
    for (int k = 0; k < 4; ++k) number(b.restRotation[k]);
    for (int k = 0; k < 3; ++k) number(b.restScale[k]);
  }
  for (const auto& clip : ctrl_->animationClips) {
    const auto it = curveBindings_.find(clip.get());
    if (it == curveBindings_.end()) {
      // Stands where a list's length would be, so that a clip without bindings still takes its
      // place in the sequence.
      word(0xffffffffu);
      continue;
    }
    word(it->second.size());
    for (int id : it->second) word(id);
  }
  return sig;
}

// Expects an empty key and adds one rig word plus seven words per layer, which is just what Key
// has room for at kMaxLayers. False means the pose cannot be shared and the caller composes its
// own.
bool Animator::MakePoseKey(float quantum, AnimatorPoseCache::Key& key) {
  if (layers_.size() > static_cast<std::size_t>(AnimatorPoseCache::kMaxLayers)) return false;
  // The signature walks every binding and clip, so it is built only when the number held is from
  // another generation.
  if (rigGeneration_ != AnimatorPoseCache::Generation()) {
    rigId_ = AnimatorPoseCache::RigId(RigSignature());
    rigGeneration_ = AnimatorPoseCache::Generation();
  }
  key.Add(static_cast<std::uint32_t>(rigId_));
  for (std::size_t li = 0; li < layers_.size(); ++li) {
    const LayerRun& run = layers_[li];
    const int layer = static_cast<int>(li);
    const float weight = li == 0 ? 1.0f : run.weight;
    if (weight <= 0) {
      // A layer without weight adds nothing to the pose, so its playback is left out: otherwise
      // animators that look the same would miss each other's poses. The zeros keep later layers at
      // fixed positions.
      for (int k = 0; k < 7; ++k) key.Add(0u);
      continue;
    }
    key.Add(weight);
    key.Add(static_cast<std::uint32_t>(run.current.state));
    key.Add(PoseTime(layer, run.current, quantum));
    if (run.inTransition) {
      key.Add(1u);
      key.Add(static_cast<std::uint32_t>(run.next.state));
      key.Add(PoseTime(layer, run.next, quantum));
      key.Add(PoseBlend(run, quantum));
    } else {
      // The transition flag and its three values, all zero when there is no transition.
      for (int k = 0; k < 4; ++k) key.Add(0u);
    }
  }
  return true;
}

// Builds the result in out_ from the lowest layer up, with a_ and b_ as scratch for a layer's
// current and next state, and at the end turns it into bone values in `pose`. Whatever affects the
// result here must also be in the key from MakePoseKey.
void Animator::ComposePose(float quantum, Pose& pose) {
  const std::size_t n = bindings_.size();
  ResetToDefaults(~std::uint64_t{0}, out_);
  // Layers are bits in a 64-bit mask, and a shift by 64 or more would be undefined.
  const std::size_t layerCount = std::min<std::size_t>(layers_.size(), 64);
  for (std::size_t li = 0; li < layerCount; ++li) {
    const LayerRun& run = layers_[li];
    const float weight = li == 0 ? 1.0f : run.weight;
    if (weight <= 0) continue;
    const std::uint64_t bit = std::uint64_t{1} << li;
    const int layer = static_cast<int>(li);
    // The scratch still holds the previous layer's values, and a clip need not key every channel;
    // without this reset they would leak into this layer.
    ResetToDefaults(bit, a_);
    SamplePlayback(layer, run.current, PoseTime(layer, run.current, quantum), a_);
    float blend = 0;
    if (run.inTransition) {
      ResetToDefaults(bit, b_);
      SamplePlayback(layer, run.next, PoseTime(layer, run.next, quantum), b_);
      blend = PoseBlend(run, quantum);
    }
    for (std::size_t i = 0; i < n; ++i) {
      const Binding& b = bindings_[i];
      if (!(b.animatedBy & bit) || !(b.passesMask & bit)) continue;
      Vec3 p = a_.position[i];
      Quat r = a_.rotation[i];
      Vec3 s = a_.scale[i];
      if (blend > 0) {
        p = Mathf::LerpUnclamped(p, b_.position[i], blend);
        r = Mathf::SlerpUnclamped(r, b_.rotation[i], blend);
        s = Mathf::LerpUnclamped(s, b_.scale[i], blend);
      }
      // Full weight replaces what lower layers left. Otherwise the layer is mixed over it: 2 below
      // and 6 here at weight 0.25 give 3.
      if (weight >= 1) {
        out_.position[i] = p;
        out_.rotation[i] = r;
        out_.scale[i] = s;
      } else {
        out_.position[i] = Mathf::LerpUnclamped(out_.position[i], p, weight);
        out_.rotation[i] = Mathf::SlerpUnclamped(out_.rotation[i], r, weight);
        out_.scale[i] = Mathf::LerpUnclamped(out_.scale[i], s, weight);
      }
    }
  }
  // The bones' own values, so that a character taking this pose only copies.
  for (std::size_t i = 0; i < n; ++i) {
    const Binding& b = bindings_[i];
    // Relative offsets are applied to the rest pose here. Channels the binding does not write are
    // left alone and may hold values from a recycled slot's earlier use; WritePose tests the same
    // flags and never reads them.
    if (b.writesRotation)
      pose.rotation[i] =
          glm::normalize(b.relative ? b.restRotation * out_.rotation[i] : out_.rotation[i]);
    if (b.writesPosition)
      pose.position[i] = b.relative ? b.restPosition + out_.position[i] : out_.position[i];
    if (b.writesScale) pose.scale[i] = b.relative ? b.restScale * out_.scale[i] : out_.scale[i];
  }
}

// Sets only channels whose value differs from the bone's current one, and passes over bindings
// whose target is gone.
void Animator::WritePose(const Pose& pose) {
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    const Binding& b = bindings_[i];
    Transform* t = b.target.Get();
    if (!t) continue;
    if (b.writesRotation && pose.rotation[i] != t->localRotation())
      t->SetLocalRotation(pose.rotation[i]);
    if (b.writesPosition && pose.position[i] != t->localPosition())
      t->SetLocalPosition(pose.position[i]);
    if (b.writesScale && pose.scale[i] != t->localScale()) t->SetLocalScale(pose.scale[i]);
  }
}

Animator::Posed Animator::PoseBones(const PoseLod& lod) {
  if (bindings_.empty()) return Posed::No;
  // The rate applies only to a character that was also posing last frame; one that has just come
  // into view poses at once instead of showing an old pose until its turn.
  if (lod.rate > 1 && posedLastFrame_) {
    // Characters on the same rate pose on different frames, so that a crowd
    // seen at once does not pose all together every rate-th frame.
    const std::uint32_t phase = (static_cast<std::uint32_t>(GetInstanceID()) * 2654435761u) >> 16;
    // At rate 3 with phase 4, beat 2 gives 6 and poses, beats 3 and 4 do not, and beat 5 gives 9
    // and poses again.
    if ((poseBeat_ + phase) % static_cast<std::uint32_t>(lod.rate) != 0) return Posed::No;
  }
  AnimatorPoseCache::Key key;
  if (lod.share && MakePoseKey(lod.quantum, key)) {
    if (const Pose* shared = AnimatorPoseCache::Find(key)) {
      WritePose(*shared);
      return Posed::Shared;
    }
    // The key is findable from here on, so the pose must be composed before another animator looks
    // it up.
    Pose* pose = AnimatorPoseCache::Insert(key, bindings_.size());
    ComposePose(lod.quantum, *pose);
    WritePose(*pose);
    return Posed::Composed;
  }
  own_.Resize(bindings_.size());
  ComposePose(lod.quantum, own_);
  WritePose(own_);
  return Posed::Composed;
}

void Animator::Evaluate(float deltaTime, bool seen) { Evaluate(deltaTime, seen, PoseLod{}); }

// Advances every layer first, then poses the bones if wanted, then works out root motion. An
// unseen animator that is not culled completely still runs its state machines, so it is at the
// right point when it comes back into view.
Animator::Posed Animator::Evaluate(float deltaTime, bool seen, const PoseLod& lod) {
  if (!seen && cullingMode == AnimatorCullingMode::CullCompletely) {
    posedLastFrame_ = false;
    return Posed::No;
  }
  if (!EnsureController()) return Posed::No;
  EnsureBindings();
  // Zeroed before the layers step and read after, so the deltas below cover this call alone.
  rootPosition_ = Vec3(0);
  rootYaw_ = 0;
  const float dt =
      (updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime : deltaTime) *
      speed;
  for (std::size_t li = 0; li < layers_.size(); ++li) Step(static_cast<int>(li), dt);
  ++poseBeat_;
  const bool poses = seen || cullingMode == AnimatorCullingMode::AlwaysAnimate;
  const Posed posed = poses ? PoseBones(lod) : Posed::No;
  // Records that posing was wanted, not that it happened: a frame skipped by the rate must not
  // look like a gap, or PoseBones would pose on the next frame regardless of the rate.
  posedLastFrame_ = poses;
  Transform* t = transform();
  // Most characters have no root motion: their root need not be asked where
  // it faces.
  deltaPosition_ = rootPosition_ == Vec3(0) ? Vec3(0) : t->rotation() * rootPosition_;
  deltaRotation_ = rootYaw_ == 0 ? Quat(1, 0, 0, 0) : Mathf::AngleAxis(rootYaw_, Vec3(0, 1, 0));
  // The deltas are already set, so they can be read even when the animator does not move its
  // transform itself.
  if (!applyRootMotion) return posed;
  if (rootPosition_ != Vec3(0)) t->SetPosition(t->position() + deltaPosition_);
  // Turned after the move: deltaPosition_ was computed with the heading from before this frame's
  // yaw.
  if (rootYaw_ != 0) t->SetRotation(glm::normalize(t->rotation() * deltaRotation_));
  return posed;
}

}  // namespace Engine
