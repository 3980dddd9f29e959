/*
 * Keeps evaluated poses in one process-wide store that animators share: a hash map leads from a
 * key to a slot index, and the slot owns the pose. An animator calls Find first and, on a miss,
 * Insert, then fills the returned pose in place. BeginFrame moves the frame counter that both
 * stamp into slots and recycles slots whose stamp is old.
 */
#include "engine/animation/AnimatorPoseCache.h"

#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

namespace Engine {
namespace {

// Only the first `used` words count, as in operator==. The last shift folds high bits into the low
// ones.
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

// Poses not asked for in this many frames are dropped.
constexpr std::uint32_t kPoseKeepFrames = 8;

struct PoseSlot {
  // Held by pointer so that a pose stays at its address when `slots` grows and moves its elements.
  std::unique_ptr<AnimatorPose> pose = std::make_unique<AnimatorPose>();
  AnimatorPoseCache::Key key;
  std::uint32_t lastUsed = 0;
};

struct PoseCacheState {
  std::map<std::vector<std::uint32_t>, int> rigs;
  std::uint32_t generation = 1;
  std::uint32_t frame = 0;
  std::unordered_map<AnimatorPoseCache::Key, std::size_t, PoseKeyHash> index;
  // Slots keep their storage once made; dropped ones wait in `free`.
  std::vector<PoseSlot> slots;
  std::vector<std::size_t> free;
};

PoseCacheState& PoseCacheData() {
  static PoseCacheState state;
  return state;
}

}  // namespace

// Stores the exact bits, so times differing in the last bit make different keys.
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
  // The size is read before insertion: the first signature gets 0, the second 1, and a known one
  // keeps its number.
  return rigs.emplace(signature, static_cast<int>(rigs.size())).first->second;
}

std::uint32_t AnimatorPoseCache::Generation() { return PoseCacheData().generation; }

const AnimatorPose* AnimatorPoseCache::Find(const Key& key) {
  PoseCacheState& s = PoseCacheData();
  const auto it = s.index.find(key);
  if (it == s.index.end()) return nullptr;
  PoseSlot& slot = s.slots[it->second];
  slot.lastUsed = s.frame;
  return slot.pose.get();
}

// Call only after Find missed: a key already present would be pointed at a new slot and its old
// one never freed.
AnimatorPose* AnimatorPoseCache::Insert(const Key& key, std::size_t bindings) {
  PoseCacheState& s = PoseCacheData();
  std::size_t i;
  if (!s.free.empty()) {
    i = s.free.back();
    s.free.pop_back();
  } else {
    i = s.slots.size();
    s.slots.emplace_back();
  }
  PoseSlot& slot = s.slots[i];
  slot.key = key;
  slot.lastUsed = s.frame;
  slot.pose->Resize(bindings);
  s.index[key] = i;
  return slot.pose.get();
}

void AnimatorPoseCache::BeginFrame() {
  PoseCacheState& s = PoseCacheData();
  ++s.frame;
  if (s.frame % kPoseKeepFrames != 0) return;
  for (auto it = s.index.begin(); it != s.index.end();) {
    // Sweeps run every eighth frame, so a pose goes after 9 to 16 idle frames: last used at 7 it
    // goes at 16, last used at 8 it goes at 24.
    if (s.frame - s.slots[it->second].lastUsed > kPoseKeepFrames) {
      s.free.push_back(it->second);
      it = s.index.erase(it);
    } else {
      ++it;
    }
  }
}

void AnimatorPoseCache::Clear() {
  PoseCacheState& s = PoseCacheData();
  s.index.clear();
  s.slots.clear();
  s.free.clear();
  s.rigs.clear();
  // Rig numbers start from 0 again, so the new generation tells animators that theirs are stale.
  ++s.generation;
}

}  // namespace Engine
