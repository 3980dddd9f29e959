// Seam for the engine's services (physics, navigation, animation, rendering,
// audio): each registers a factory and the runtime calls it at fixed points
// of the frame.
#pragma once

#include <functional>
#include <memory>

namespace Engine {

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}
  // After FixedUpdate and the routines waiting for it; physics steps here
  // and delivers trigger and collision messages.
  virtual void FixedStep(float /*fixedDeltaTime*/) {}
  // After Update and routine resumption, before LateUpdate: agents, animators.
  virtual void AfterUpdate(float /*deltaTime*/) {}
  // Only when the runtime renders (window or offscreen).
  virtual void Render() {}
  virtual void EndOfFrame() {}
};

using SystemFactory = std::function<std::unique_ptr<EngineSystem>()>;

// Lower order runs first at every call point.
struct SystemRegistrar {
  SystemRegistrar(int order, SystemFactory factory);
};

}  // namespace Engine
