// Swaps a character's face or hair object for a fresh copy under the head.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

class HairController : public Engine::Component {
 public:
  Engine::Ref<Engine::Transform> head;
  Engine::Ref<Engine::SceneObject> hair;
  Engine::Ref<Engine::SceneObject> face;

  void ChangeFace();
  void ChangeHair();

 private:
  void Exchange(Engine::Ref<Engine::SceneObject>& part, const char* what);
};
