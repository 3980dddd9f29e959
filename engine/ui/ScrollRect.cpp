#include "engine/ui/ScrollRect.h"

#include <array>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

ENGINE_REGISTER_TYPE(ScrollRect, "ScrollRect") {
  RegisterEnumNames<ScrollRect::MovementType>(
      {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
  t.Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", &ScrollRect::movementType)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

namespace {
// Turns an overshoot into a smaller one of the same sign that levels off towards viewSize. In a
// view of 100, an overshoot of 100 becomes (1 - 1 / 1.55) * 100, about 35.5.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}

// One step of a critically damped spring towards target; velocity is read and written back, so the
// caller keeps it between frames. The fraction e approximates exp(-x) and keeps long frames
// stable.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // A step that would pass the target lands on it instead, and the velocity becomes zero because
  // out now equals target.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}
}  // namespace

RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.Get()) return v;
  return dynamic_cast<RectTransform*>(transform());
}

// Returns false when either rectangle is missing; callers must then ignore both outputs.
bool ScrollRect::Bounds(Rect& view, Rect& contentBounds) const {
  RectTransform* v = View();
  RectTransform* c = content.Get();
  if (!v || !c) return false;
  view = v->rect();
  std::array<Vec3, 4> corners;
  c->GetWorldCorners(corners);
  // Brings the viewport's transform in line with its anchors before world points are converted
  // through it.
  v->UpdateLayoutChain();
  // Taking the extremes of all four corners gives an axis-aligned box even for rotated content.
  Vec2 mn(1e30f), mx(-1e30f);
  for (const Vec3& w : corners) {
    const Vec2 p = v->WorldToLocal2D(w);
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  // Content smaller than the view counts as view-sized, placed by its pivot.
  const Vec2 size = mx - mn;
  // With a view 100 high, content 60 high and a pivot of 1, the 40 spare units all go below, so
  // the content rests at the top.
  for (int a = 0; a < 2; ++a)
    if (size[a] < view.size()[a]) {
      const float excess = view.size()[a] - size[a];
      mn[a] -= excess * c->pivot[a];
      mx[a] += excess * (1 - c->pivot[a]);
    }
  contentBounds = Rect{mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
  return true;
}

float ScrollRect::NormalizedPosition(int axis) const {
  Rect view, cb;
  if (!Bounds(view, cb)) return 0;
  // The length that does not fit. For a view from 0 to 100 and content from -50 to 250 it is 200,
  // and the position is 50 / 200 = 0.25.
  const float hidden = cb.size()[axis] - view.size()[axis];
  // With nothing hidden there is no range to divide by, so the answer is one end or the other.
  if (hidden <= 0.001f) return view.min()[axis] > cb.min()[axis] ? 1.0f : 0.0f;
  return (view.min()[axis] - cb.min()[axis]) / hidden;
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  Rect view, cb;
  if (!Bounds(view, cb)) return;
  if (movementType == MovementType::Clamped) value = std::clamp(value, 0.0f, 1.0f);
  const float hidden = cb.size()[axis] - view.size()[axis];
  // The inverse of NormalizedPosition: with 200 hidden and the view starting at 0, a value of 0.25
  // puts the content's start at -50.
  const float wantedMin = view.min()[axis] - value * hidden;
  const float delta = wantedMin - cb.min()[axis];
  if (std::fabs(delta) > 0.001f) {
    RectTransform* c = content.Get();
    Vec2 p = c->anchoredPosition;
    p[axis] += delta;
    c->anchoredPosition = p;
    // Otherwise leftover inertia would carry the content away from the position just set.
    velocity_[axis] = 0;
  }
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset(0);
  if (movementType == MovementType::Unrestricted) return offset;
  Rect view, cb;
  if (!Bounds(view, cb)) return offset;
  const bool allowed[2] = {horizontal, vertical};
  for (int a = 0; a < 2; ++a) {
    if (!allowed[a]) continue;
    // Tests the content as if already moved by delta, without moving it. In a view from 0 to 100,
    // content from 20 to 220 yields -20, and content from -150 to 90 yields +10.
    const float mn = cb.min()[a] + delta[a], mx = cb.max()[a] + delta[a];
    const float minOffset = view.min()[a] - mn;
    const float maxOffset = view.max()[a] - mx;
    if (minOffset < -0.001f)
      offset[a] = minOffset;
    else if (maxOffset > 0.001f)
      offset[a] = maxOffset;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
  RectTransform* c = content.Get();
  if (!c) return;
  // A locked axis keeps its present coordinate, whatever the drag or inertia worked out for it.
  if (!horizontal) position.x = c->anchoredPosition.x;
  if (!vertical) position.y = c->anchoredPosition.y;
  c->anchoredPosition = position;
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = Vec2(0);
}

// Pressing a coasting view stops it, even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = Vec2(0); }

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  RectTransform* v = View();
  RectTransform* c = content.Get();
  if (!v || !c || !isActiveAndEnabled()) return;
  // From where the finger went down, so the drag threshold does not eat movement.
  pointerStartLocal_ = v->ScreenPointToLocal(data.pressPosition);
  contentStartPosition_ = c->anchoredPosition;
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  RectTransform* v = View();
  RectTransform* c = content.Get();
  if (!dragging_ || !v || !c || !isActiveAndEnabled()) return;
  // Measured from the start of the drag, not from the last event, so rounding does not build up
  // and the content meets the finger again after an overshoot.
  const Vec2 pointerDelta = v->ScreenPointToLocal(data.position) - pointerStartLocal_;
  Vec2 position = contentStartPosition_ + pointerDelta;
  // The bounds are those of the content where it now stands, so the wanted position is passed as a
  // difference from there.
  const Vec2 offset = CalculateOffset(position - c->anchoredPosition);
  position += offset;
  // The offset has just put the content exactly at the edge; elastic movement gives back a damped
  // part of the overshoot.
  if (movementType == MovementType::Elastic) {
    const Rect view = v->rect();
    for (int a = 0; a < 2; ++a)
      if (offset[a] != 0) position[a] -= RubberDelta(offset[a], view.size()[a]);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  const float dt = Time::unscaledDeltaTime;
  const Vec2 offset = CalculateOffset(Vec2(0));
  if (!dragging_ && dt > 0 && (offset != Vec2(0) || velocity_ != Vec2(0))) {
    Vec2 position = c->anchoredPosition;
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && offset[a] != 0) {
        float speed = velocity_[a];
        position[a] = SmoothDamp(c->anchoredPosition[a], c->anchoredPosition[a] + offset[a], speed,
                                 elasticity, dt);
        // Cuts off the slow tail, so the content comes to rest instead of creeping.
        if (std::fabs(speed) < 1) speed = 0;
        velocity_[a] = speed;
      } else if (inertia) {
        // The rate is the share of speed left after one second, whatever the frame rate: at 0.135,
        // a speed of 1000 falls to 135.
        velocity_[a] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_[a]) < 1) velocity_[a] = 0;
        position[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0;
      }
    }
    // Coasting may have run past an edge in this step, so it is pulled back before being written.
    if (movementType == MovementType::Clamped)
      position += CalculateOffset(position - c->anchoredPosition);
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia && dt > 0) {
    const Vec2 newVelocity = (c->anchoredPosition - prevPosition_) / dt;
    // Smooths the sampled speed so one uneven frame does not decide the throw. A frame of 0.02 s
    // weighs 0.2; from 0.1 s on, the new speed replaces the old. This must come before
    // prevPosition_ is overwritten.
    velocity_ = glm::mix(velocity_, newVelocity, std::min(dt * 10, 1.0f));
  }
  prevPosition_ = c->anchoredPosition;
  const Vec2 n = normalizedPosition();
  if (n != lastReported_) {
    // The starting value of -1 on both axes marks that nothing was reported yet, so the first
    // reading is stored without an event.
    const bool first = lastReported_ == Vec2(-1);
    lastReported_ = n;
    if (!first) onValueChanged.Invoke(n);
  }
}

}  // namespace Engine
