#include "engine/animation/AnimatorPoseCache.h"

#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

namespace Engine {
namespace {

struct PoseKeyHash {
  std::size_t operator()(const AnimatorPoseCache::Key& k) const {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (int i = 0; i < k.used; ++i) {
      h ^= k.words[static_cast<std::size_t>(i)];
      h *= 0x100000001b3ull;
    }
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

struct PoseCacheState {
  std::map<std::vector<std::uint32_t>, int> rigs;
  std::uint32_t generation = 1;
  std::unordered_map<AnimatorPoseCache::Key, std::size_t, PoseKeyHash> index;
  // Poses keep their storage from frame to frame; `used` of them are this
  // frame's.
  std::vector<std::unique_ptr<AnimatorPose>> poses;
  std::size_t used = 0;
};

PoseCacheState& PoseCacheData() {
  static PoseCacheState state;
  return state;
}

}  // namespace

void AnimatorPoseCache::Key::Add(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  Add(bits);
}

bool AnimatorPoseCache::Key::operator==(const Key& o) const {
  return used == o.used &&
         std::memcmp(words.data(), o.words.data(), static_cast<std::size_t>(used) * 4) == 0;
}

int AnimatorPoseCache::RigId(const std::vector<std::uint32_t>& signature) {
  auto& rigs = PoseCacheData().rigs;
  return rigs.emplace(signature, static_cast<int>(rigs.size())).first->second;
}

std::uint32_t AnimatorPoseCache::Generation() { return PoseCacheData().generation; }

const AnimatorPose* AnimatorPoseCache::Find(const Key& key) {
  const PoseCacheState& s = PoseCacheData();
  const auto it = s.index.find(key);
  return it == s.index.end() ? nullptr : s.poses[it->second].get();
}

AnimatorPose* AnimatorPoseCache::Insert(const Key& key, std::size_t bindings) {
  PoseCacheState& s = PoseCacheData();
  if (s.used == s.poses.size()) s.poses.push_back(std::make_unique<AnimatorPose>());
  AnimatorPose* pose = s.poses[s.used].get();
  pose->Resize(bindings);
  s.index[key] = s.used++;
  return pose;
}

void AnimatorPoseCache::BeginFrame() {
  PoseCacheState& s = PoseCacheData();
  s.index.clear();
  s.used = 0;
}

void AnimatorPoseCache::Clear() {
  PoseCacheState& s = PoseCacheData();
  BeginFrame();
  s.poses.clear();
  s.rigs.clear();
  ++s.generation;
}

}  // namespace Engine
