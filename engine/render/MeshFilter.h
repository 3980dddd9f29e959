// Holds the mesh a MeshRenderer on the same object draws.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace Engine {

class MeshFilter : public Component {
 public:
  bool ReceivesMessages() const override { return false; }
  // Setting "mesh": a primitive name ("Cube") or a mesh asset path.
  std::shared_ptr<Mesh> sharedMesh;
  // This filter's own copy of the mesh, made on first access, for editing.
  std::shared_ptr<Mesh> mesh();
  void SetMesh(std::shared_ptr<Mesh> m) {
    sharedMesh = std::move(m);
    ownsMesh_ = true;
  }

 private:
  bool ownsMesh_ = false;
};

}  // namespace Engine
