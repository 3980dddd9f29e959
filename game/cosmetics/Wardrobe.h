// Dresses a model with a clothing part that comes with its own skeleton: the
// part's skinned meshes are rebound to the model's bones of the same names.
#pragma once

#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

class Wardrobe : public Engine::Component {
 public:
  // Bone name to the model's transform, rebuilt by each Wear.
  std::map<std::string, Engine::Transform*> modelBones;

  void Wear(Engine::SceneObject* sourcePart, Engine::SceneObject* targetModel);
};
