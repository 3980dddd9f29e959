/*
 * Collects what callers ask of a body so that PhysicsWorld, a friend of the class, can take it up.
 * Forces and torques queue in pending_, while velocity, sleep and pose requests each overwrite the
 * one before. Enabling or disabling the body adds it to or removes it from the current world, and
 * pose requests notify that world at once. With no current world those notifications are skipped,
 * but the request stays stored.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/TypeRegistration.h"

namespace Engine {

void Rigidbody::OnEnable() {
  if (auto* w = PhysicsWorld::Current()) w->Add(this);
}

void Rigidbody::OnDisable() {
  if (auto* w = PhysicsWorld::Current()) w->Remove(this);
}

void Rigidbody::SetVelocity(Vec3 v) {
  velocity_ = v;
  velocityDirty_ = true;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  angularVelocity_ = w;
  velocityDirty_ = true;
}

Vec3 Rigidbody::position() const { return transform()->position(); }
Quat Rigidbody::rotation() const { return transform()->rotation(); }
Vec3 Rigidbody::worldCenterOfMass() const { return transform()->position(); }

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  // A kinematic body drops the push instead of queuing it, so clearing isKinematic later does not
  // release it.
  if (isKinematic) return;
  pending_.push_back({force, Vec3(0), mode, false, false});
}

void Rigidbody::AddRelativeForce(Vec3 force, ForceMode mode) {
  // The force is turned into world axes now, so rotating the body afterwards does not redirect it.
  // AddForce makes the kinematic check.
  AddForce(transform()->rotation() * force, mode);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
  if (isKinematic) return;
  pending_.push_back({force, position, mode, true, false});
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  if (isKinematic) return;
  pending_.push_back({torque, Vec3(0), mode, false, true});
}

void Rigidbody::MovePosition(Vec3 position) {
  // Target and flag are stored before the world is told, so PoseRequested sees a complete request.
  movePosition_ = position;
  hasMovePosition_ = true;
  if (auto* w = PhysicsWorld::Current()) w->PoseRequested(this);
}

void Rigidbody::MoveRotation(Quat rotation) {
  moveRotation_ = rotation;
  hasMoveRotation_ = true;
  if (auto* w = PhysicsWorld::Current()) w->PoseRequested(this);
}

void Rigidbody::Sleep() {
  // One field holds both requests, so the later of Sleep and WakeUp wins.
  sleepRequest_ = 1;
  velocity_ = Vec3(0);
  angularVelocity_ = Vec3(0);
}

void Rigidbody::WakeUp() { sleepRequest_ = 2; }

bool Rigidbody::IsSleeping() const {
  // A requested sleep counts immediately, before the world is asked.
  if (sleepRequest_ == 1) return true;
  auto* w = PhysicsWorld::Current();
  return w && w->IsSleeping(this);
}

ENGINE_REGISTER_TYPE(Rigidbody, "Rigidbody") {
  RegisterEnumNames<ForceMode>(
      {{"Force", 0}, {"Acceleration", 5}, {"Impulse", 1}, {"VelocityChange", 2}});
  // Combined values are sums of the axis bits: 2+4+8=14, 16+32+64=112, and 14+112=126.
  RegisterEnumFlags<RigidbodyConstraints>({{"None", 0},
                                           {"FreezePositionX", 2},
                                           {"FreezePositionY", 4},
                                           {"FreezePositionZ", 8},
                                           {"FreezeRotationX", 16},
                                           {"FreezeRotationY", 32},
                                           {"FreezeRotationZ", 64},
                                           {"FreezePosition", 14},
                                           {"FreezeRotation", 112},
                                           {"FreezeAll", 126}});
  RegisterEnumNames<RigidbodyInterpolation>({{"None", 0}, {"Interpolate", 1}, {"Extrapolate", 2}});
  t.Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("detectCollisions", &Rigidbody::detectCollisions)
      .Field("constraints", &Rigidbody::constraints)
      .Field("interpolation", &Rigidbody::interpolation)
      .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
      .Field("maxDepenetrationVelocity", &Rigidbody::maxDepenetrationVelocity);
}

}  // namespace Engine
