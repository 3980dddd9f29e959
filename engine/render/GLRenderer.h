// The GL ES 3 side of rendering: shader programs, GPU copies of meshes and
// textures (uploaded lazily, re-uploaded when their version changes), the
// instanced 3D draws and the 2D list. Lives as long as the GL context.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Draw2D.h"
#include "engine/render/DrawBatch.h"
#include "engine/render/RenderStats.h"

namespace Engine {

class RenderTexture;

class GLRenderer {
 public:
  static GLRenderer& Get();
  GLRenderer();
  ~GLRenderer();

  // Binds the screen or a render target for the passes that follow.
  void BeginTarget(RenderTexture* target, int width, int height);
  // Copies the target's pixels back to its CPU buffer.
  void EndTarget(RenderTexture* target);
  void DrawPass(const CameraPass& pass, RenderStats& stats);
  void DrawItems(const std::vector<Draw2DItem>& items, int width, int height, RenderStats& stats);
  // Clears the screen target when no camera drew.
  void ClearScreen(Color c);
  // Forgets GPU copies of meshes and textures that no longer exist.
  void Collect();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
