/*
 * Translates between humanoid bone values and their spellings through one table indexed by the
 * enum value. While the program's statics are initialised, the same table is registered with the
 * type system under HumanBodyBones. The two lookup functions treat LastBone as "no bone".
 */
#include "engine/animation/HumanBodyBones.h"

#include <array>
#include <cctype>
#include <utility>
#include <vector>

#include "engine/scene/TypeRegistration.h"

namespace Engine {
namespace {

// The order must follow the enum, as the position is the value: "Hips" is 0 and "UpperChest" comes
// after the fingers at 54. A missing entry would still compile, shifting later names and leaving a
// null at the end.
constexpr std::array<const char*, kHumanBoneCount + 1> kNames = {
    "Hips",
    "LeftUpperLeg",
    "RightUpperLeg",
    "LeftLowerLeg",
    "RightLowerLeg",
    "LeftFoot",
    "RightFoot",
    "Spine",
    "Chest",
    "Neck",
    "Head",
    "LeftShoulder",
    "RightShoulder",
    "LeftUpperArm",
    "RightUpperArm",
    "LeftLowerArm",
    "RightLowerArm",
    "LeftHand",
    "RightHand",
    "LeftToes",
    "RightToes",
    "LeftEye",
    "RightEye",
    "Jaw",
    "LeftThumbProximal",
    "LeftThumbIntermediate",
    "LeftThumbDistal",
    "LeftIndexProximal",
    "LeftIndexIntermediate",
    "LeftIndexDistal",
    "LeftMiddleProximal",
    "LeftMiddleIntermediate",
    "LeftMiddleDistal",
    "LeftRingProximal",
    "LeftRingIntermediate",
    "LeftRingDistal",
    "LeftLittleProximal",
    "LeftLittleIntermediate",
    "LeftLittleDistal",
    "RightThumbProximal",
    "RightThumbIntermediate",
    "RightThumbDistal",
    "RightIndexProximal",
    "RightIndexIntermediate",
    "RightIndexDistal",
    "RightMiddleProximal",
    "RightMiddleIntermediate",
    "RightMiddleDistal",
    "RightRingProximal",
    "RightRingIntermediate",
    "RightRingDistal",
    "RightLittleProximal",
    "RightLittleIntermediate",
    "RightLittleDistal",
    "UpperChest",
    "LastBone",
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Equal sizes keep b[i] in range below.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Files may name bones by their identifier ("LeftHand") or by number.
const bool kEnumNamesRegistered = [] {
  std::vector<std::pair<std::string, int>> names;
  // Runs through kHumanBoneCount itself, so "LastBone" is registered as 55 too.
  for (int i = 0; i <= kHumanBoneCount; ++i) names.emplace_back(kNames[i], i);
  RegisterEnumNames<HumanBodyBones>(std::move(names));
  return true;
}();

}  // namespace

const char* HumanBoneName(HumanBodyBones bone) {
  const int i = static_cast<int>(bone);
  // Negative and too large values share the last entry.
  if (i < 0 || i >= kHumanBoneCount) return kNames[kHumanBoneCount];
  return kNames[i];
}

std::optional<HumanBodyBones> HumanBoneFromName(std::string_view name) {
  // Stops before the last entry, so "LastBone" gives nullopt here although it is a registered enum
  // name.
  for (int i = 0; i < kHumanBoneCount; ++i)
    if (EqualsNoCase(name, kNames[i])) return static_cast<HumanBodyBones>(i);
  return std::nullopt;
}

}  // namespace Engine
