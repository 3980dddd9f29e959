/*
 * Matches a state against a name by hash alone, since the struct stores no strings.
 */
#include "engine/animation/AnimatorStateInfo.h"

#include "engine/animation/Animator.h"

namespace Engine {

bool AnimatorStateInfo::IsName(const std::string& name) const {
  if (!valid) return false;
  const int h = Animator::StringToHash(name);
  return h == fullPathHash || h == shortNameHash;
}

}  // namespace Engine
