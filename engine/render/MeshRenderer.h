// Draws the MeshFilter's mesh on the same object with its materials; identical
// mesh + material pairs are drawn together in one instanced call.
#pragma once

#include "engine/render/Renderer.h"

namespace Engine {

class Mesh;

class MeshRenderer : public Renderer {
 public:
  // The mesh of the MeshFilter on the same object, or null.
  Mesh* DrawnMesh() const;
  Bounds bounds() const override;
};

}  // namespace Engine
