/*
 * Builds a tile's scene object in fixed steps: create it, place it, then pass it to
 * ApplySceneObjectConstructor. That hook does nothing here, and the other two virtual methods
 * answer false and null, so a plain tile yields just the template copy or an empty object.
 */
#include "Z_External/KorvaneFramework/map/BaseTile.h"

#include "Z_External/KorvaneFramework/utils/SceneObjectHelper.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::Map {

bool BaseTile::IsSceneObjectConstructedByThis(const Engine::SceneObject* /*sceneObject*/) const {
  return false;
}

void BaseTile::ApplySceneObjectConstructor(Engine::SceneObject* /*sceneObject*/) {}

Engine::SceneObject* BaseTile::SceneObjectConstructor(Engine::Transform* parent,
                                                      Engine::Vec3 position) {
  Engine::SceneObject* pattern = constructorPattern.Get();
  Engine::SceneObject* instance = nullptr;
  // A pattern that is not a template object is ignored, and a new empty object is made instead.
  if (pattern && Helper::SceneObjectHelper::IsTemplateObject(pattern)) {
    instance = Engine::Instantiate(pattern, parent);
  } else {
    instance = Engine::SceneObject::Create();
    if (parent) instance->transform()->SetParent(parent, false);
  }
  instance->transform()->SetLocalPosition(position);
  instance->transform()->SetLocalRotation(Engine::Quat(1, 0, 0, 0));
  // Runs last, so an override finds the object already parented and placed, and whatever it
  // changes stays.
  ApplySceneObjectConstructor(instance);
  return instance;
}

std::shared_ptr<Engine::Texture2D> BaseTile::GetTexture() const { return nullptr; }

ENGINE_REGISTER_TYPE(BaseTile, "BaseTile") {
  t.Field("constructorPattern", &BaseTile::constructorPattern).Field("size", &BaseTile::size);
}

}  // namespace Korvane::Map
