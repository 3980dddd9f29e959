/*
 * Turns a list of renderers into blob shadows in three passes. Skinned characters are gathered
 * first, each under its anchor transform; the second pass sorts the other renderers into flat
 * ground pieces and object hierarchies, each under its root; the last pass tests every caster
 * against the ground and emits the discs. The order matters: the second pass asks the caster map
 * and the set of character roots what to leave out, and the ground list is complete only when that
 * pass ends.
 */
#include "engine/render/BlobShadows.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace Engine {
namespace {

struct Caster {
  bool character = false;
  bool seen = false;
  Vec3 anchor{0};  // a character's root bone
  float bottom = std::numeric_limits<float>::max();
  float height = 0;  // a character's own height
  Bounds bounds;     // an object's hierarchy
  bool hasBounds = false;
};

// The top of the highest ground piece under (x, z) that is not above `bottom`
// by more than the sink allowance; false when there is none.
bool GroundUnder(const std::vector<Bounds>& ground, float x, float z, float bottom, float& top) {
  bool found = false;
  for (const Bounds& g : ground) {
    const Vec3 lo = g.min(), hi = g.max();
    if (x < lo.x || x > hi.x || z < lo.z || z > hi.z) continue;
    // With the 0.3 allowance, a caster whose bottom is at 1.0 accepts ground topped at 1.2 but
    // passes over a surface at 1.5, so a lower floor can still be found.
    if (hi.y > bottom + BlobShadows::kMaxSink) continue;
    if (!found || hi.y > top) top = hi.y;
    found = true;
  }
  return found;
}

}  // namespace

std::vector<BlobShadow> BlobShadows::Collect(const std::vector<Renderer*>& renderers,
                                             const std::function<bool(const Renderer&)>& visible) {
  std::vector<Bounds> ground;
  std::unordered_map<const Transform*, Caster> casters;
  std::vector<const Transform*> order;  // first-seen order, so that the draw list is stable
  std::unordered_set<const Transform*> characterRoots;

  auto casterFor = [&](const Transform* key) -> Caster& {
    // try_emplace leaves an existing entry alone, so renderers that share a key add to one caster
    // and the key enters the order once.
    auto [it, fresh] = casters.try_emplace(key);
    if (fresh) order.push_back(key);
    return it->second;
  };

  // Characters first: their skeletons decide what belongs to them.
  for (Renderer* r : renderers) {
    auto* sk = dynamic_cast<SkinnedMeshRenderer*>(r);
    if (!sk || !r->castShadows || !r->isActiveAndEnabled() || !sk->sharedMesh) continue;
    const Transform* anchor = sk->rootBone ? sk->rootBone.Get() : r->transform();
    Caster& c = casterFor(anchor);
    c.character = true;
    c.anchor = anchor->position();
    // Skinned parts with the same anchor share a caster, and the tallest sets its height. The
    // absolute value keeps a mirrored scale from giving a negative height.
    c.height = std::max(
        c.height, sk->sharedMesh->bounds().size().y * std::abs(r->transform()->lossyScale().y));
    for (const auto& bone : sk->bones)
      if (bone) c.bottom = std::min(c.bottom, bone->position().y);
    // The anchor counts too, so a character with no bones listed still gets a real bottom.
    c.bottom = std::min(c.bottom, anchor->position().y);
    c.seen = c.seen || visible(*r);
    characterRoots.insert(r->transform()->root());
  }

  for (Renderer* r : renderers) {
    if (!r->isActiveAndEnabled()) continue;
    const Bounds b = r->bounds();
    if (b.size().y < kFlat) {
      if (r->receiveShadows) ground.push_back(b);
      continue;
    }
    if (!r->castShadows || dynamic_cast<SkinnedMeshRenderer*>(r)) continue;
    // A prop a character holds or wears is part of that character's shadow.
    bool onCharacter = false;
    // Walks up from the renderer itself and stops at the first ancestor that is a character's
    // anchor.
    for (const Transform* t = r->transform(); t && !onCharacter; t = t->parent()) {
      auto it = casters.find(t);
      onCharacter = it != casters.end() && it->second.character;
    }
    if (onCharacter) continue;
    Transform* root = r->transform()->root();
    if (characterRoots.count(root)) continue;
    Caster& c = casterFor(root);
    if (c.hasBounds)
      c.bounds.Encapsulate(b);
    else
      c.bounds = b;
    c.hasBounds = true;
    c.bottom = std::min(c.bottom, b.min().y);
    c.seen = c.seen || visible(*r);
  }

  std::vector<BlobShadow> shadows;
  for (const Transform* key : order) {
    const Caster& c = casters[key];
    if (!c.seen) continue;
    BlobShadow s;
    float x = 0, z = 0;
    if (c.character) {
      x = c.anchor.x;
      z = c.anchor.z;
      // A height of 1.8 gives 1.8 * 0.24 = 0.432; heights under 0.5 end at the minimum and those
      // over 2.5 at the maximum.
      const float r = std::clamp(c.height * kCharacterRadius, kMinRadius, kMaxCharacterRadius);
      s.radius = Vec2(r);
    } else {
      if (!c.hasBounds) continue;
      const Vec3 e = c.bounds.extents;
      if (std::max(e.x, e.z) > kMaxHalfFootprint) continue;
      x = c.bounds.center.x;
      z = c.bounds.center.z;
      // Half-extents of 0.5 and 0.05 give radii of 0.575 and, by the minimum, 0.12.
      s.radius = Vec2(std::max(e.x * 1.15f, kMinRadius), std::max(e.z * 1.15f, kMinRadius));
    }
    float top = 0;
    if (!GroundUnder(ground, x, z, c.bottom, top)) continue;
    // A caster sunk within the allowance has a negative gap, which counts as standing on the
    // ground.
    const float lift = std::max(c.bottom - top, 0.0f);
    if (lift >= kMaxLift) continue;
    // A lift of 0.3 gives 1 - 0.3 / 1.2 = 0.75.
    s.strength = 1.0f - lift / kMaxLift;
    s.center = Vec3(x, top + 0.01f, z);
    shadows.push_back(s);
  }
  return shadows;
}

}  // namespace Engine
