// A kind of tile a tile map can place: it builds the tile's scene object,
// from a template when it has one. Subclasses decorate what it builds.
#pragma once

#include <memory>

#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/scene/DataAsset.h"

namespace Engine {
class SceneObject;
class Texture2D;
class Transform;
}  // namespace Engine

namespace Korvane::Map {

class BaseTile : public Engine::DataAsset {
 public:
  BaseTile() { name = "New Tile"; }

  Engine::Ref<Engine::SceneObject> constructorPattern;
  Engine::Vec2Int size{1, 1};

  virtual bool IsSceneObjectConstructedByThis(const Engine::SceneObject* sceneObject) const;
  virtual void ApplySceneObjectConstructor(Engine::SceneObject* sceneObject);

  // A copy of the template under `parent`, or a new empty object when there is
  // no template; placed at `position` in the parent's space, unrotated.
  Engine::SceneObject* SceneObjectConstructor(Engine::Transform* parent = nullptr,
                                              Engine::Vec3 position = Engine::Vec3(0));
  virtual std::shared_ptr<Engine::Texture2D> GetTexture() const;
};

}  // namespace Korvane::Map
