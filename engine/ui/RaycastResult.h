// One graphic under a screen point, as the event system's ray cast reports it.
#pragma once

#include "engine/core/MathTypes.h"

namespace Engine {

class Graphic;
class SceneObject;

// Valid for the frame it was made in only: it holds plain pointers.
struct RaycastResult {
  Graphic* graphic = nullptr;
  SceneObject* sceneObject = nullptr;
  int sortingOrder = 0;  // of the graphic's canvas
  int depth = 0;         // drawing index; higher is drawn later, on top
  Vec2 screenPosition{0};
};

}  // namespace Engine
