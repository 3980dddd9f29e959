/*
 * Draws the ring and knob in pixels from a stick whose centre and size are fractions of the
 * screen. Start finds the stick when none is assigned, and LateUpdate then reads its state each
 * time and draws nothing while no interaction is under way. Round shapes go through one helper
 * that joins short lines, and the knob is filled with the same helper.
 */
#include "Z_External/KorvaneFramework/input/AnalogStickGraphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Screen.h"
#include "engine/render/Draw2D.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::Touch::Analog {

void AnalogStickGraphic::Start() {
  if (!analog) analog = GetComponent<TwoAxisAnalog>();
}

// The segment count is raised to at least 8, so a zero or negative setting still draws an octagon
// and never divides by zero.
void AnalogStickGraphic::Circle(Engine::Vec2 centre, float radius, Engine::Color color,
                                float width) const {
  const int n = std::max(8, segments);
  for (int i = 0; i < n; ++i) {
    const float a0 = 2 * Engine::Mathf::PI * static_cast<float>(i) / static_cast<float>(n);
    const float a1 = 2 * Engine::Mathf::PI * static_cast<float>(i + 1) / static_cast<float>(n);
    Engine::Draw2D::Line(centre + radius * Engine::Vec2(std::cos(a0), std::sin(a0)),
                         centre + radius * Engine::Vec2(std::cos(a1), std::sin(a1)), color, width);
  }
}

void AnalogStickGraphic::LateUpdate() {
  TwoAxisAnalog* stick = analog.Get();
  if (!stick || !stick->IsInterracting()) return;
  const float w = static_cast<float>(Engine::Screen::width());
  const float h = static_cast<float>(Engine::Screen::height());
  const Engine::Vec2 centre(stick->cachedCenter.x * w, stick->cachedCenter.y * h);
  // analogSize is the reach from centre to edge. Below, a stick position of 0.75 becomes 2 * 0.75
  // - 1 = 0.5, which puts the knob halfway to the edge.
  const Engine::Vec2 half(stick->analogSize.x * w, stick->analogSize.y * h);
  // The knob sits where the stick position puts it, which is the finger
  // unless the finger went past the stick's edge.
  const Engine::Vec2 knob = centre + (stick->currentStickPosition * 2.0f - Engine::Vec2(1)) * half;
  // The minimum of 2 pixels also guarantees that the knob loop below, which steps by this value,
  // comes to an end.
  const float thickness = std::max(2.0f, w * 0.004f);
  if (stick->stickShape == TwoAxisAnalog::eCircle) {
    Circle(centre, half.x, ringColor, thickness);
  } else {
    const Engine::Vec2 a = centre - half, b = centre + half;
    Engine::Draw2D::Line({a.x, a.y}, {b.x, a.y}, ringColor, thickness);
    Engine::Draw2D::Line({b.x, a.y}, {b.x, b.y}, ringColor, thickness);
    Engine::Draw2D::Line({b.x, b.y}, {a.x, b.y}, ringColor, thickness);
    Engine::Draw2D::Line({a.x, b.y}, {a.x, a.y}, ringColor, thickness);
  }
  // On a screen 1000 pixels wide, the default 0.045 gives a radius of 45 with rings 4 apart: 45,
  // 41 and so on down to 1.
  const float r = knobRadius * w;
  // A filled knob from concentric rings keeps to the line and quad primitives.
  for (float k = r; k > 0; k -= thickness) Circle(knob, k, knobColor, thickness);
}

ENGINE_REGISTER_TYPE(AnalogStickGraphic, "AnalogStickGraphic") {
  t.Field("analog", &AnalogStickGraphic::analog)
      .Field("ringColor", &AnalogStickGraphic::ringColor)
      .Field("knobColor", &AnalogStickGraphic::knobColor)
      .Field("knobRadius", &AnalogStickGraphic::knobRadius)
      .Field("segments", &AnalogStickGraphic::segments);
}

}  // namespace Korvane::Touch::Analog
