// Base of everything a canvas draws (images, text labels): a colour, whether
// it takes part in hit tests, and the tint a widget transition lays over it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace Engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  Canvas* canvas() const;

  void Awake() override;

  // Tint and alpha laid over `color` when drawn (widget transitions, toggle
  // check marks); they never change `color` itself. Applied at once.
  void CrossFadeColor(Color target) { crossFadeColor_ = target; }
  void CrossFadeAlpha(float alpha) { crossFadeAlpha_ = alpha; }
  Color crossFadeColor() const { return crossFadeColor_; }
  float crossFadeAlpha() const { return crossFadeAlpha_; }
  // `color` with the tint, the cross-fade alpha and the canvas groups above.
  Color DrawColor() const;

  // Whether a screen point hits this graphic (its rectangle by default).
  virtual bool Raycast(Vec2 screenPoint) const;
  // Queues this graphic into the frame's screen-space draw list.
  virtual void Draw(Color drawColor) = 0;
  virtual void SetNativeSize() {}

 private:
  Color crossFadeColor_ = Color::White();
  float crossFadeAlpha_ = 1.0f;
};

}  // namespace Engine
