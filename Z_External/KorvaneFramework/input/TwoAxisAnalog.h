// An invisible two-axis stick driven by finger 0, in normalised screen units
// ((0, 0) bottom left, (1, 1) top right). The bodyguard steers with it.
// While finger 0 is up, the arrow keys, WASD and a game controller's left
// stick push it as a finger would: a key held to the right reads as a drag
// to the stick's right edge.
#pragma once

#include "Z_External/KorvaneFramework/input/AnalogDefaultValue.h"
#include "Z_External/KorvaneFramework/input/AnalogPlacement.h"
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace Korvane::Touch::Analog {

class TwoAxisAnalog : public Engine::Component {
 public:
  // After the touch handler that feeds the fingers it reads, before the
  // game's controllers (order 0), so that they read this frame's value
  // whatever scene or object was created first.
  static constexpr int kExecutionOrder = -100;

  enum EStickShape { eCircle = 0, eRect = 1 };

  Engine::Vec2 minAnalogValue{-1, -1};
  Engine::Vec2 maxAnalogValue{1, 1};
  EStickShape stickShape = eRect;
  Vector2DefaultAnalogValue defaultValue;
  AnalogPlacement::EAnalogPlacement analogPlacement = AnalogPlacement::eAdaptative;
  Engine::Vec2 fixedCenterPosition{0.5f, 0.5f};
  Engine::Vec2 analogSize{0.2f, 0.2f};
  bool automaticSizeOnYAxis = false;
  bool readKeysAndGamepad = true;

  Engine::Vec2 currentStickPosition{0, 0};
  Engine::Vec2 cachedCenter{0, 0};
  bool isInterracting = false;

  void Awake() override;
  void Update() override;

  bool IsInterracting() const { return isInterracting; }
  Engine::Vec2 GetAnalogValue() const;

 private:
  void FollowKeysAndGamepad();
  void KeepInsideCircle();
};

}  // namespace Korvane::Touch::Analog
