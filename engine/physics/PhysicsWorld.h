// The runtime's 3D simulation: keeps the Bullet world in step with the
// colliders, bodies and joints of the scene, steps it once per fixed step and
// turns its contacts into trigger and collision messages. Engine-internal;
// game code uses the components and the Physics queries.
//
// Messages: a trigger pair reports Enter on its first step, Stay on every
// later step while the shapes overlap and Exit on the first step they do not;
// a pair whose collider was disabled or deactivated ends with Exit, one whose
// collider was destroyed ends silently (nobody is handed a dead collider).
// A pair counts when one side is a trigger and one side can move: it belongs
// to a rigid body, is a character controller, or is a static collider whose
// transform has been moved since it was enabled. OnCollisionEnter needs a
// simulated (non-kinematic) body on one side. Each message goes to the
// enabled components of the collider's object and, when the collider belongs
// to a body on another object, of the body's object too.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/System.h"
#include "engine/physics/Physics.h"

namespace Engine {

class Collider;
class Rigidbody;
class CharacterJoint;
class CharacterController;
enum class CollisionFlags : int;

class PhysicsWorld final : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  // The running runtime's world; null when there is none.
  static PhysicsWorld* Current();

  void FixedStep(float fixedDeltaTime) override;

  void Add(Collider* c);
  void Remove(Collider* c);
  void Add(Rigidbody* rb);
  void Remove(Rigidbody* rb);
  void Add(CharacterJoint* j);
  void Remove(CharacterJoint* j);

  // Pushes moved transforms and changed settings into the simulation.
  void Sync();
  // A body was asked to move without its transform moving yet; the next
  // query or step must look at it.
  void PoseRequested(const Rigidbody* rb);

  std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                     std::uint32_t mask, bool triggers);
  bool SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, std::uint32_t mask,
                  bool triggers, RaycastHit& hit);
  // Box when `sphere` is false (halfExtents), sphere of radius halfExtents.x otherwise.
  std::vector<Collider*> Overlap(bool sphere, Vec3 center, Vec3 halfExtents, Quat orientation,
                                 std::uint32_t mask, bool triggers, bool firstOnly);
  CollisionFlags MoveCharacter(CharacterController* cc, Vec3 delta);
  bool ShapeBounds(const Collider* c, Bounds& out);
  Rigidbody* AttachedBodyOf(const Collider* c);
  bool IsSleeping(const Rigidbody* rb) const;

  // Number of bodies and static or trigger objects in the Bullet world.
  int ObjectCount() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
