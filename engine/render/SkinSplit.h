// A rigidly skinned mesh cut into one piece per bone, each in mesh space, so
// every character sharing the mesh draws a piece through the same instanced
// call with the bone's matrix. Pieces that an active blend shape moves are
// posed on the CPU instead.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"

namespace Engine {

class SkinSplit {
 public:
  struct Piece {
    int bone = -1;  // -1: vertices without a bone follow the renderer
    std::shared_ptr<Mesh> mesh;
    std::vector<int> source;       // piece vertex -> mesh vertex
    std::vector<bool> shapeMoves;  // per blend shape: moves a vertex of this piece
  };

  // The split of a mesh, cached by mesh and version; null when a triangle
  // spans bones (such meshes are posed whole on the CPU).
  static const SkinSplit* For(const Mesh& mesh);
  static void Forget(const Mesh* mesh);

  std::vector<Piece> pieces;
};

}  // namespace Engine
