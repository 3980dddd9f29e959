// Blob shadows: a soft dark disc on the ground under each thing that stands
// on it. A skinned character casts its own small disc under its root bone
// (the hips), sized from its height; any other object casts one oval the
// size of its hierarchy's footprint. Flat pieces are the ground that
// receives them. Nothing casts a shadow without ground right under it:
// not an object off the ground pieces, high above them or sunk below them,
// not a hierarchy that holds characters (a formation, a crowd, the parts
// of a character outside its skeleton) and not one too wide to be a prop
// (a row of barriers, a whole set).
#pragma once

#include <functional>
#include <vector>

#include "engine/core/MathTypes.h"

namespace Engine {

class Renderer;

struct BlobShadow {
  Vec3 center{0};      // on the ground, just above it
  Vec2 radius{0};      // half-sizes along world x and z
  float strength = 1;  // 1 on the ground, fading to 0 as the caster rises
};

class BlobShadows {
 public:
  // Thinner than this, a renderer is ground: it receives and casts none.
  static constexpr float kFlat = 0.05f;
  // A caster whose lowest point is this far above the ground under it casts none.
  static constexpr float kMaxLift = 1.2f;
  // Ground whose top lies this far above a caster's lowest point is not under it.
  static constexpr float kMaxSink = 0.3f;
  // Hierarchies with a wider half-footprint than this are scenery, not props.
  static constexpr float kMaxHalfFootprint = 3.0f;
  // A character's disc radius per unit of its height, and its limits.
  static constexpr float kCharacterRadius = 0.24f;
  static constexpr float kMinRadius = 0.12f, kMaxCharacterRadius = 0.6f;

  // The shadows of the active, shadow-casting renderers among `renderers`
  // for which `visible` holds (a caster is seen when any of its renderers is).
  static std::vector<BlobShadow> Collect(const std::vector<Renderer*>& renderers,
                                         const std::function<bool(const Renderer&)>& visible);
};

}  // namespace Engine
