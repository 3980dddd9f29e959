// The one scene component that turns the platform's touches into finger
// state, leaving out touches that land on the user interface. It runs before
// every ordinary component so their frame sees this frame's fingers.
#pragma once

#include "Z_External/KorvaneFramework/core/SingleBehavior.h"
#include "engine/core/MathTypes.h"

namespace Korvane::Mobile::Touch {

class TouchEventsHandler : public Korvane::Utils::SingleBehavior<TouchEventsHandler> {
 public:
  static constexpr int kExecutionOrder = -1000;

  bool stopInteractionWhenOverUI = false;
  bool startInteractionWhenEndOverUI = true;
  bool forceInteractionWhenOverUI = false;

  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

 private:
  bool IsOverUI(Engine::Vec2 position) const;
  void StartInteraction(Engine::Vec2 pos, int fingerId);
  void ContinueInteraction(Engine::Vec2 pos, int fingerId);
  void FinishInteraction(Engine::Vec2 pos, int fingerId);
  // The desktop build turns the mouse into finger 0 in the engine's input
  // already, so this hook stays empty.
  void ManageMouseAsFinger() {}
};

}  // namespace Korvane::Mobile::Touch
