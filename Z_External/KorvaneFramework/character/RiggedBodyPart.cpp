/*
 * Switches a bone's body between kinematic and dynamic, and turns disabled physics components into
 * stored settings and back. Start finds the body and the parts below it, and packs if that body is
 * disabled; SetIsRagdoll leads to WakePhysics, which rebuilds the components and may wake other
 * parts that joints refer to. While a part is packed its cached body is null, so each use of the
 * body checks it first.
 */
#include "Z_External/KorvaneFramework/character/RiggedBodyPart.h"

#include <nlohmann/json.hpp>
#include <typeindex>

#include "Z_External/KorvaneFramework/core/Log.h"
#include "engine/animation/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Serialize.h"

namespace Korvane::Character {

void RiggedBodyPart::Start() {
  childrenBodyParts.clear();
  for (RiggedBodyPart* p : GetComponentsInChildren<RiggedBodyPart>(true))
    if (p != this) childrenBodyParts.emplace_back(p);
  cachedRigidBody_ = GetComponent<Engine::Rigidbody>();
  // A part without a body stays usable: forces do nothing and its velocity reads as zero.
  if (!cachedRigidBody_) {
    Log::LogMsg(Log::eError, "RiggedBodyPart",
                "Unable to find a RigidBody attached to the rigged body part " + objectName(),
                sceneObject());
    return;
  }
  cachedRigidBody_->isKinematic = true;
  if (!cachedRigidBody_->IsEnabled()) PackDormantPhysics();
}

void RiggedBodyPart::PackDormantPhysics() {
  std::vector<Engine::Component*> dormant{cachedRigidBody_.Get()};
  for (Engine::Collider* c : GetComponents<Engine::Collider>())
    if (!c->IsEnabled()) dormant.push_back(c);
  for (Engine::CharacterJoint* j : GetComponents<Engine::CharacterJoint>())
    if (!j->IsEnabled()) dormant.push_back(j);
  // A separate pass before anything is destroyed, so packing is all or nothing; stopping halfway
  // would leave a body without its joint, or the reverse.
  for (Engine::Component* c : dormant) {
    const Engine::TypeInfo* info = Engine::TypeRegistry::Find(std::type_index(typeid(*c)));
    if (!info || !info->create) return;  // cannot be remade: leave it all as it is
  }
  for (Engine::Component* c : dormant) {
    const Engine::TypeInfo* info = Engine::TypeRegistry::Find(std::type_index(typeid(*c)));
    PackedComponent packed{info->name, {}, {}};
    Engine::WriteContext w;
    nlohmann::json settings = nlohmann::json::object();
    // Writing a field also notes in the context the objects it refers to, each under an id. The
    // loop below depends on that, so it must come after.
    for (const Engine::FieldInfo* f : info->AllFields()) settings[f->name] = f->write(c, w);
    packed.settings = settings.dump();
    for (auto& [id, target] : w.referenced)
      if (auto* other = dynamic_cast<Engine::Component*>(target)) {
        const Engine::TypeInfo* t = Engine::TypeRegistry::Find(std::type_index(typeid(*other)));
        // The id is kept with the target's object and type name, not a pointer, because the target
        // may itself be destroyed and remade before this part wakes.
        if (t)
          packed.refs.push_back(
              {id, {Engine::Ref<Engine::SceneObject>(other->sceneObject()), t->name}});
      }
    packed_.push_back(std::move(packed));
  }
  // At the end of the frame: the other parts starting in this frame may still
  // need to read their joints' bodies here.
  for (Engine::Component* c : dormant) {
    Engine::Destroy(c);
    packedOriginals_.emplace_back(c);
  }
  // The body may linger until the frame ends; dropping it now keeps forces and velocity reads away
  // from it.
  cachedRigidBody_ = nullptr;
}

void RiggedBodyPart::OnCollisionEnter(const Engine::Collision& collision) {
  if (!OnCollide.Empty()) OnCollide.Invoke(this, collision);
}

void RiggedBodyPart::RagdollAddForce(Engine::Vec3 force, Engine::Vec3 location,
                                     Engine::ForceMode mode) {
  if (isRagdoll && cachedRigidBody_) cachedRigidBody_->AddForceAtPosition(force, location, mode);
}

void RiggedBodyPart::RagdollAddForce(Engine::Vec3 force, Engine::ForceMode mode) {
  if (isRagdoll && cachedRigidBody_) cachedRigidBody_->AddForce(force, mode);
}

Engine::Vec3 RiggedBodyPart::GetCurrentVelocity() const {
  return isRagdoll && cachedRigidBody_ ? cachedRigidBody_->velocity() : Engine::Vec3(0);
}

// Either settings are packed, or the cached body is present but disabled, as when packing gave up
// because a type could not be remade. After waking neither holds, so a second wake does nothing.
bool RiggedBodyPart::IsDormant() const {
  return !packed_.empty() || (cachedRigidBody_ && !cachedRigidBody_->IsEnabled());
}

namespace {
// The type must match exactly, so a derived component does not count. The first enabled match
// wins, and null means the reference stays empty.
Engine::Component* ComponentOfType(Engine::SceneObject* o, const std::string& type) {
  const Engine::TypeInfo* info = Engine::TypeRegistry::Find(type);
  if (!o || !info) return nullptr;
  for (Engine::Component* c : o->GetAllComponents())
    // Remade components are enabled; the packed ones may not be gone yet.
    if (c->IsAlive() && c->IsEnabled() && std::type_index(typeid(*c)) == info->type) return c;
  return nullptr;
}
}  // namespace

void RiggedBodyPart::WakePhysics() {
  if (!IsDormant()) return;
  if (packed_.empty()) {
    // Not started yet: the switched-off components are still here.
    Engine::Rigidbody* body = cachedRigidBody_.Get();
    // Set before the body is enabled, so it does not enter the simulation in the wrong mode.
    body->isKinematic = !isRagdoll;
    body->SetEnabled(true);
    // Switched off with the body: enabled alone they would have joined an
    // ancestor's body or the static scenery.
    for (Engine::Collider* c : GetComponents<Engine::Collider>())
      if (!c->IsEnabled()) c->SetEnabled(true);
    for (Engine::CharacterJoint* j : GetComponents<Engine::CharacterJoint>()) {
      // The body at the joint's other end is woken before the joint is enabled. This part's own
      // body is enabled by now, so a joint leading back here finds it awake and the recursion
      // ends.
      if (Engine::Rigidbody* other = j->connectedBody.Get())
        if (auto* holder = other->GetComponent<RiggedBodyPart>(); holder && holder != this)
          holder->WakePhysics();
      if (!j->IsEnabled()) j->SetEnabled(true);
    }
    return;
  }
  // Emptied before other parts are woken: this part then no longer counts as dormant, and a
  // reference leading back to it returns at once instead of recursing without end.
  const std::vector<PackedComponent> packed = std::move(packed_);
  packed_.clear();
  // Woken in the frame it was packed: the originals must be gone before their
  // remakes are looked up on the object.
  for (auto& original : packedOriginals_)
    if (Engine::Component* c = original.Get()) Engine::DestroyImmediate(c);
  packedOriginals_.clear();
  // A limb cannot hang from a body that is not simulated.
  for (const PackedComponent& p : packed)
    for (const auto& ref : p.refs)
      if (Engine::SceneObject* o = ref.second.first.Get(); o && o != sceneObject())
        if (auto* holder = o->GetComponent<RiggedBodyPart>()) holder->WakePhysics();
  // Follows the packing order: body, colliders, joints. A joint referring to something on its own
  // object therefore finds it already remade.
  for (const PackedComponent& p : packed) {
    Engine::Component* made = sceneObject()->AddComponent(p.type);
    const Engine::TypeInfo* info = Engine::TypeRegistry::Find(p.type);
    if (!made || !info) continue;
    if (auto* body = dynamic_cast<Engine::Rigidbody*>(made)) cachedRigidBody_ = body;
    Engine::ReadContext r;
    r.where = objectName() + ": " + p.type;
    // These settings were packed from live values, which code may have set
    // beyond what a file may state (an infinite mass, say): keep them as they were.
    r.checkRanges = false;
    const nlohmann::json settings = nlohmann::json::parse(p.settings);
    for (const Engine::FieldInfo* f : info->AllFields())
      if (settings.contains(f->name)) f->read(settings[f->name], made, r);
    // References are resolved after the plain fields. If id 7 was stored with the thigh's object
    // and its body's type name, the lookup gives the body the thigh has now, which the loop above
    // has woken.
    for (Engine::PendingRef& pending : r.pending) {
      Engine::Object* target = nullptr;
      if (pending.refJson.contains("$id")) {
        const int id = pending.refJson["$id"].get<int>();
        for (const auto& ref : p.refs)
          if (ref.first == id) target = ComponentOfType(ref.second.first.Get(), ref.second.second);
      }
      std::string error;
      pending.assign(target, error);
    }
  }
  // The present state overrides the stored setting. A part woken only because another limb hangs
  // from it is not limp, so it stays kinematic and holds that limb.
  if (cachedRigidBody_) cachedRigidBody_->isKinematic = !isRagdoll;
}

void RiggedBodyPart::SetIsRagdoll(bool ragdoll, bool applyToChildren) {
  // Set first, because WakePhysics reads it to choose the body's mode. Turning it off makes the
  // body kinematic but does not pack it again.
  isRagdoll = ragdoll;
  if (ragdoll) WakePhysics();
  if (cachedRigidBody_) cachedRigidBody_->isKinematic = !ragdoll;
  // The children are told not to pass it on; the list gathered in Start is walked once.
  if (applyToChildren)
    for (auto& child : childrenBodyParts)
      if (child) child->SetIsRagdoll(ragdoll, false);
}

void RiggedBodyPart::SetupBonePart(Engine::Animator* animator, bool ragdollBones) {
  if (animator) humanBodyBone = RetrieveHumanBoneType(animator, ragdollBones);
}

int RiggedBodyPart::RetrieveHumanBoneType(Engine::Animator* animator, bool ragdollBones) const {
  for (int i = 0; i < Engine::kHumanBoneCount; ++i) {
    Engine::Transform* bone = animator->GetBoneTransform(static_cast<Engine::HumanBodyBones>(i));
    if (!bone) continue;
    // In a copied skeleton no transform is the animator's own, so the name decides there. The
    // lowest matching index is returned.
    if (bone == transform() || (ragdollBones && bone->sceneObject()->name == objectName()))
      return i;
  }
  // The same value as the field's default; GetMaskPart maps it to eNone.
  return 55;
}

RiggedBodyPart::EMaskPart RiggedBodyPart::GetMaskPart() const {
  // Just these bones stand for a mask part. Bones 0 and 8 both give eBody and 13 gives eLeftArm,
  // while an index such as 5 gives eNone.
  switch (humanBodyBone) {
    case 0:
    case 8: return eBody;
    case 1: return eLeftLeg;
    case 2: return eRightLeg;
    case 10: return eHead;
    case 13: return eLeftArm;
    case 14: return eRightArm;
    default: return eNone;
  }
}

ENGINE_REGISTER_TYPE(RiggedBodyPart, "RiggedBodyPart") {
  // The child list and the packed state are not registered; they are built at run time.
  t.Field("humanBodyBone", &RiggedBodyPart::humanBodyBone)
      .Field("isRagdoll", &RiggedBodyPart::isRagdoll);
}

}  // namespace Korvane::Character
