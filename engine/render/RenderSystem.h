// The rendering service: simulates particles after Update, then at render
// time batches every camera's view into instanced draws (mesh + material),
// draws them and the frame's 2D list over them, and clears the 2D list at
// the end of every frame, rendered or not. Without a GL context it still
// batches, so the frame statistics are there for tests.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/System.h"
#include "engine/render/DrawBatch.h"
#include "engine/render/RenderStats.h"

namespace Engine {

class Camera;
class Mesh;

class RenderSystem : public EngineSystem {
 public:
  RenderSystem();
  ~RenderSystem() override;
  void AfterUpdate(float deltaTime) override;
  void Render() override;
  void EndOfFrame() override;

  // The batches one camera would draw this frame (also used by Render).
  CameraPass BuildPass(const Camera& camera);
  static inline bool showOverlay = false;
  // Programs with an overlay of their own on F3 turn this off, so that one
  // key does not stack two panels.
  static inline bool overlayOnF3 = true;

 private:
  void QueueOverlay(const RenderStats& stats);
  // Posed copies by renderer id and piece, for skinned meshes a blend shape moves.
  std::unordered_map<std::int64_t, std::shared_ptr<Mesh>> skinned_;
  std::vector<std::int64_t> usedPosed_;
};

}  // namespace Engine
