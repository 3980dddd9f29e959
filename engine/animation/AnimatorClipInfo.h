// One clip that an animator layer plays, with the weight it has in the pose.
#pragma once

#include <memory>

#include "engine/animation/AnimationClip.h"

namespace Engine {

struct AnimatorClipInfo {
  std::shared_ptr<const AnimationClip> clip;
  float weight = 0;
};

}  // namespace Engine
