// A body moved by the physics simulation (dynamic) or by its transform
// (kinematic). The colliders on its object and on children without a body of
// their own form its compound shape. Forces and velocity changes asked for
// between steps are applied at the next step.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace Engine {

struct BodySlot;
class PhysicsWorld;

enum class ForceMode { Force = 0, Acceleration = 5, Impulse = 1, VelocityChange = 2 };

enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

enum class RigidbodyInterpolation { None = 0, Interpolate = 1, Extrapolate = 2 };

class Rigidbody : public Component {
 public:
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  bool detectCollisions = true;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;  // stored only
  float maxAngularVelocity = 7.0f;                                      // radians per second
  float maxDepenetrationVelocity = 1e32f;  // cap on the speed the solver uses to separate overlaps

  Vec3 velocity() const { return velocity_; }
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const { return angularVelocity_; }  // radians per second, world axes
  void SetAngularVelocity(Vec3 w);

  // The body's pose as the simulation sees it (its transform's world pose).
  Vec3 position() const;
  Quat rotation() const;
  Vec3 worldCenterOfMass() const;

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  // Kinematic bodies travel there during the next step (pushing what is in
  // the way); dynamic ones are placed there before the next step.
  void MovePosition(Vec3 position);
  void MoveRotation(Quat rotation);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  // Physics state lives in the physics world; none of the per-frame messages.
  bool ReceivesMessages() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  struct PendingForce {
    Vec3 force;
    Vec3 position;
    ForceMode mode;
    bool atPosition;
    bool torque;
  };
  BodySlot* slot_ = nullptr;
  Vec3 velocity_{0};
  Vec3 angularVelocity_{0};
  bool velocityDirty_ = false;
  std::vector<PendingForce> pending_;
  bool hasMovePosition_ = false;
  bool hasMoveRotation_ = false;
  Vec3 movePosition_{0};
  Quat moveRotation_{1, 0, 0, 0};
  int sleepRequest_ = 0;  // 1 sleep, 2 wake
};

}  // namespace Engine
