#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/TypeRegistration.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

ENGINE_REGISTER_TYPE(Slider, "Slider") {
  RegisterEnumNames<Slider::Direction>(
      {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
  t.Base<Selectable>()
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("direction", &Slider::direction)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Property<float>(
          "value", [](const Slider& s) { return s.value(); },
          [](Slider& s, const float& v) { s.SetValueWithoutNotify(v); });
}

float Slider::Clamp(float v) const {
  // The limits may be given in either order, but std::clamp needs the lower one first.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero. A descending one works: from 10 to 0, a value of 7.5
  // gives -2.5 / -10 = 0.25.
  if (maxValue == minValue) return 0;
  return std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
  SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::Set(float v, bool notify) {
  const float before = value();
  value_ = Clamp(v);
  UpdateVisuals();
  // Compares usable values, not raw input: with whole numbers, going from 2.1 to 2.4 stays at 2
  // and fires nothing. Listeners run last, when the value and the look are already updated.
  if (notify && value_ != before) onValueChanged.Invoke(value_);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  // A value set before the slider is attached is stored but not shown; OnEnable shows it later.
  if (!sceneObject()) return;
  Selectable::UpdateVisuals();
  const int axis = Axis();
  const float n = normalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    Vec2 mn = fill->anchorMin, mx = fill->anchorMax;
    // At 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed, so it grows from the starting
    // end.
    if (Reversed()) {
      mn[axis] = 1 - n;
      mx[axis] = 1;
    } else {
      mn[axis] = 0;
      mx[axis] = n;
    }
    fill->anchorMin = mn;
    fill->anchorMax = mx;
  }
  if (RectTransform* handle = handleRect.Get()) {
    Vec2 mn = handle->anchorMin, mx = handle->anchorMax;
    // Both anchors meet in one point, so the handle slides along the axis without stretching.
    mn[axis] = mx[axis] = Reversed() ? 1 - n : n;
    handle->anchorMin = mn;
    handle->anchorMax = mx;
  }
}

namespace {
RectTransform* ParentRect(RectTransform* r) {
  return r ? dynamic_cast<RectTransform*>(r->parent()) : nullptr;
}
}  // namespace

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (!IsInteractable()) return;
  // Clears the offset of an earlier grab; a press beside the handle then brings it to the pointer.
  grabOffset_ = Vec2(0);
  RectTransform* handle = handleRect.Get();
  if (handle && handle->ContainsScreenPoint(data.position)) {
    // Grabbing the handle off-centre does not make it jump.
    grabOffset_ = handle->ScreenPointToLocal(data.position) - handle->rect().center();
  } else {
    UpdateDrag(data);
  }
}

void Slider::OnDrag(PointerEventData& data) {
  if (!IsInteractable()) return;
  UpdateDrag(data);
}

void Slider::UpdateDrag(const PointerEventData& data) {
  // The anchors are fractions of the parent's rectangle, so the pointer is measured in that same
  // rectangle.
  RectTransform* area = ParentRect(handleRect.Get());
  if (!area) area = ParentRect(fillRect.Get());
  if (!area) area = rectTransform();
  if (!area) return;
  const Rect r = area->rect();
  const int axis = Axis();
  if (r.size()[axis] <= 0) return;
  const Vec2 local = area->ScreenPointToLocal(data.position) - grabOffset_;
  // In an area from -50 to 50, a local coordinate of 25 gives 0.75, or 0.25 when reversed.
  float n = std::clamp((local[axis] - r.min()[axis]) / r.size()[axis], 0.0f, 1.0f);
  if (Reversed()) n = 1 - n;
  SetNormalizedValue(n);
}

}  // namespace Engine
