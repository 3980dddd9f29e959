/*
 * Copies a live object or template and puts the copy into a scene. The public functions all go
 * through CopyAndPlace, which builds a detached copy, links it to its parent, sets its pose and
 * attaches it to a scene last. That order matters: the copy already has its parent and pose when
 * it joins the world.
 */
#include "engine/scene/Instantiate.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"

namespace Engine {
namespace {
SceneObject* CopyAndPlace(const SceneObject* original, Transform* parent, const Vec3* position,
                          const Quat* rotation, bool worldPositionStays) {
  if (!original || !original->IsAlive()) {
    Debug::LogError("Instantiate: the object to copy is null or destroyed");
    return nullptr;
  }
  std::vector<std::string> errors;
  SceneObject* copy = SceneFile::CopyHierarchy(original, errors);
  for (const std::string& e : errors) Debug::LogError(e);
  if (!copy) return nullptr;
  copy->name = original->name + "(Clone)";
  World& world = World::Get();
  Transform* t = copy->transform();
  if (parent) {
    world.LinkDetached(copy, parent);
    // Keeps the original's world position and rotation under the new parent; scale is not
    // adjusted. An explicit position takes precedence.
    if (worldPositionStays && !position) {
      t->SetPosition(original->transform()->position());
      t->SetRotation(original->transform()->rotation());
    }
  }
  if (position) t->SetPosition(*position);
  if (rotation) t->SetRotation(*rotation);
  // A copy follows its parent's scene, otherwise the active one. If that scene does not exist, an
  // "Untitled" one is created so the copy has somewhere to live.
  int scene = parent ? parent->sceneObject()->scene().handle : world.ActiveSceneHandle();
  if (!world.FindScene(scene)) scene = SceneManager::CreateScene("Untitled").handle;
  world.AttachHierarchy(copy, scene);
  return copy;
}
}  // namespace

SceneObject* Instantiate(const SceneObject* original, Transform* parent, bool worldPositionStays) {
  return CopyAndPlace(original, parent, nullptr, nullptr, worldPositionStays);
}

SceneObject* Instantiate(const SceneObject* original, Vec3 position, Quat rotation,
                         Transform* parent) {
  return CopyAndPlace(original, parent, &position, &rotation, false);
}

Component* InstantiateComponent(const Component* original, Vec3 position, Quat rotation,
                                Transform* parent) {
  if (!original || !original->IsAlive()) return nullptr;
  const SceneObject* src = original->sceneObject();
  // The matching component is the one at the same index on the copy.
  const auto& list = src->GetAllComponents();
  // The index is found before copying: an original third in its list has index 2, and copies[2] is
  // returned. This relies on the copy keeping the component order.
  std::size_t index = 0;
  while (index < list.size() && list[index] != original) ++index;
  SceneObject* copy = CopyAndPlace(src, parent, &position, &rotation, false);
  if (!copy) return nullptr;
  const auto& copies = copy->GetAllComponents();
  return index < copies.size() ? copies[index] : nullptr;
}

}  // namespace Engine
