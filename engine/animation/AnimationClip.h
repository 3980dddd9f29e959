// A key-framed animation: local rotations, positions and scales per bone, optional
// root motion and event markers, read from a JSON clip file and shared by
// every animator that plays it.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/animation/AnimationEvent.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/core/MathTypes.h"

namespace Engine {

class AnimationClip {
 public:
  struct RotationKey {
    float time = 0;
    Quat value{1, 0, 0, 0};
  };
  struct PositionKey {
    float time = 0;
    Vec3 value{0};
  };
  struct YawKey {
    float time = 0;
    float degrees = 0;
  };
  // One animated bone. A humanoid curve (`bone` set) is relative to the bone's
  // rest pose, so the clip plays on any rig with that bone; a path curve
  // (`bone` is LastBone) sets the transform's local values as they are.
  struct Curve {
    std::string path;
    HumanBodyBones bone = HumanBodyBones::LastBone;
    std::vector<RotationKey> rotation;
    std::vector<PositionKey> position;
    std::vector<PositionKey> scale;  // humanoid curves: factors of the rest scale
  };

  std::string name;
  float length = 1;
  bool isLooping = false;
  float frameRate = 30;
  std::vector<Curve> curves;
  std::vector<AnimationEvent> events;

  // Root motion, in the animated object's own frame: a constant velocity and
  // yaw rate while the clip plays, plus keyed offsets from the clip's start.
  Vec3 rootVelocity{0};
  float rootYawVelocity = 0;  // degrees per second
  std::vector<PositionKey> rootPosition;
  std::vector<YawKey> rootYaw;
  bool hasRootMotion() const;

  static Quat SampleRotation(const Curve& curve, float time);
  static Vec3 SamplePosition(const Curve& curve, float time);
  static Vec3 SampleScale(const Curve& curve, float time);
  // Root offset and yaw reached after playing `time` seconds from the start
  // (looping clips accumulate one clip's worth per loop).
  Vec3 RootPositionAt(double time, bool loop) const;
  float RootYawAt(double time, bool loop) const;

  // Builds a clip from its JSON; null with `error` ("file: where: what") when
  // the content is wrong.
  static std::shared_ptr<const AnimationClip> FromJson(const nlohmann::json& j,
                                                       const std::string& file, std::string& error);
  // A clip file by asset path (or absolute path), parsed once and cached,
  // failures included. Null with `error` when it cannot be read or is wrong.
  static std::shared_ptr<const AnimationClip> Load(const std::string& assetPath,
                                                   std::string& error);
  static void ClearCache();
};

}  // namespace Engine
