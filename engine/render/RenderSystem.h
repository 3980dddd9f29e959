// The rendering service: draws every camera's view, then the frame's 2D list,
// and clears that list at the end of every frame, rendered or not.
#pragma once

#include "engine/core/System.h"

namespace Engine {

class RenderSystem : public EngineSystem {
 public:
  void Render() override;
  void EndOfFrame() override;
};

}  // namespace Engine
