// What an animator layer is playing: the state's identity, its progress and
// its length, as returned by Animator::GetCurrentAnimatorStateInfo.
#pragma once

#include <string>

namespace Engine {

struct AnimatorStateInfo {
  // Passes through the state so far: keeps growing past 1, also when the
  // clip does not loop (its pose then holds the last frame).
  float normalizedTime = 0;
  float length = 0;  // seconds of one pass
  float speed = 1;   // the state's speed
  float speedMultiplier = 1;
  int fullPathHash = 0;  // hash of "<layer name>.<state name>"
  int shortNameHash = 0;
  int nameHash = 0;  // same as fullPathHash
  bool loop = false;
  bool valid = false;  // false for "no next state" and for bad layer indices

  // True for the state's own name or its "<layer>.<state>" path.
  bool IsName(const std::string& name) const;
};

}  // namespace Engine
