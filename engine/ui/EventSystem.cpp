/*
 * Turns touches, and a mouse with no button down, into enter, exit, down, up, click and drag calls
 * on the PointerHandler components under them. ProcessTouches finds the top hit for a touch and
 * hands it to Press, Move or Release, which keep each finger's state in pointers_ between calls.
 * Hover reaches the whole parent chain of the hit, while presses and drags go to the nearest
 * object that accepts them. Handlers may change the scene or switch this system off, so lists are
 * copied and state is checked again around the calls.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <set>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UISystem.h"

namespace Engine {

namespace {
std::vector<EventSystem*>& Live() {
  static std::vector<EventSystem*> list;
  return list;
}

template <class Fn>
void ForHandlers(SceneObject* o, Fn&& fn) {
  if (!o || !o->IsAlive() || !o->activeInHierarchy()) return;
  // Iterates over a copy, since a handler may add or remove components, and tests each component
  // just before its call, so one disabled by an earlier handler is skipped.
  for (Component* c : std::vector<Component*>(o->GetAllComponents()))
    if (auto* h = dynamic_cast<PointerHandler*>(c); h && c->IsAlive() && c->isActiveAndEnabled())
      fn(*h);
}

// The first object at or above `o` with an enabled handler that accepts.
template <class Pred>
SceneObject* FindHandler(SceneObject* o, Pred&& accepts) {
  // Climbing lets a hit on a label inside a button resolve to the button.
  for (Transform* t = o ? o->transform() : nullptr; t; t = t->parent()) {
    bool found = false;
    ForHandlers(t->sceneObject(), [&](PointerHandler& h) { found = found || accepts(h); });
    if (found) return t->sceneObject();
  }
  return nullptr;
}

SceneObject* PressTarget(SceneObject* hit) {
  return FindHandler(hit, [](PointerHandler& h) { return h.HandlesPress(); });
}
SceneObject* DragTarget(SceneObject* hit) {
  return FindHandler(hit, [](PointerHandler& h) { return h.HandlesDrag(); });
}
}  // namespace

ENGINE_REGISTER_TYPE(EventSystem, "EventSystem") {
  t.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}

// The system enabled last is current; when it is disabled, the one enabled before it takes over.
EventSystem* EventSystem::current() { return Live().empty() ? nullptr : Live().back(); }

void EventSystem::OnEnable() {
  auto& l = Live();
  // Removing first avoids a duplicate and moves a system that is enabled again to the end, where
  // current() looks.
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
  l.push_back(this);
}

// ProcessTouches holds a reference into pointers_ during its loop, so a disable in that time
// leaves the release to the check after the loop.
void EventSystem::OnDisable() {
  auto& l = Live();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
  // A listener switched the event system off mid-way: the loop lets go.
  if (processing_) return;
  // Fingers held on widgets let go without clicking.
  ReleaseAll();
}

void EventSystem::ReleaseAll() {
  // Emptied before any handler runs, so a nested call finds no finger to release a second time.
  auto held = std::move(pointers_);
  pointers_.clear();
  for (auto& [id, p] : held) Release(p, nullptr, true);
  UpdateHover(mouseHover_, nullptr);
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPosition) const {
  std::vector<RaycastResult> out;
  const std::vector<UISystem::DrawEntry> entries = UISystem::CollectGraphics();
  // Walks backwards so the entry collected last comes first; callers take the front result as the
  // top hit.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    Graphic* g = it->graphic;
    if (!g->raycastTarget) continue;
    if (it->clipped && !it->clip.Contains(screenPosition)) continue;
    if (!CanvasGroup::BlocksRaycastsAt(g->sceneObject())) continue;
    if (!g->Raycast(screenPosition)) continue;
    out.push_back(RaycastResult{g, g->sceneObject(), it->sortingOrder, it->depth, screenPosition});
  }
  return out;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  for (const Touch& t : Input::touches())
    if (t.fingerId == pointerId) return !RaycastAll(t.position).empty();
  // A negative id that matches no touch stands for the mouse.
  if (pointerId < 0 && Input::mousePresent()) return !RaycastAll(Input::mousePosition()).empty();
  return false;
}

// Compares the old and new parent chains and notifies only the difference, exits before enters.
// Moving between two children of one panel exits the first and enters the second, while the panel
// hears nothing. During the calls, pointerEnter still names the previous hit.
void EventSystem::UpdateHover(Pointer& p, SceneObject* hit) {
  std::vector<Ref<SceneObject>> now;
  for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
    now.emplace_back(t->sceneObject());
  auto contains = [](const std::vector<Ref<SceneObject>>& list, SceneObject* o) {
    return std::any_of(list.begin(), list.end(),
                       [&](const Ref<SceneObject>& r) { return r.Get() == o; });
  };
  for (auto& old : p.hovered)
    if (SceneObject* o = old.Get(); o && !contains(now, o))
      ForHandlers(o, [&](PointerHandler& h) { h.OnPointerExit(p.data); });
  for (auto& n : now)
    if (SceneObject* o = n.Get(); o && !contains(p.hovered, o))
      ForHandlers(o, [&](PointerHandler& h) { h.OnPointerEnter(p.data); });
  p.hovered = std::move(now);
  p.data.pointerEnter = hit;
}

void EventSystem::Press(Pointer& p, SceneObject* hit) {
  PointerEventData& d = p.data;
  d.pressPosition = d.position;
  d.eligibleForClick = true;
  d.dragging = false;
  // Set again on each press, so a change made during an earlier one does not carry over. While
  // false, Move starts a drag at the first movement of any length.
  d.useDragThreshold = true;
  UpdateHover(p, hit);
  SceneObject* press = PressTarget(hit);
  // Pressing anything but a widget clears the selection.
  if (!press) SetSelectedGameObject(nullptr);
  d.pointerPress = press;
  ForHandlers(press, [&](PointerHandler& h) { h.OnPointerDown(d); });
  // Looked up apart from the press target, so a button can take the press while a scroll view
  // above it waits for the drag.
  SceneObject* drag = DragTarget(hit);
  d.pointerDrag = drag;
  ForHandlers(drag, [&](PointerHandler& h) { h.OnInitializePotentialDrag(d); });
}

void EventSystem::Move(Pointer& p, SceneObject* hit) {
  PointerEventData& d = p.data;
  UpdateHover(p, hit);
  SceneObject* drag = d.pointerDrag.Get();
  if (!drag) return;
  // Once a drag is under way, a finger at rest sends no further OnDrag.
  if (d.dragging && d.delta == Vec2(0)) return;
  if (!d.dragging) {
    // Measured from where the press began, so slow movement adds up. With a threshold of 10, a
    // distance of 6 does nothing, and 10 sends OnBeginDrag and OnDrag in the same call.
    const float moved = glm::length(d.position - d.pressPosition);
    if (d.useDragThreshold && moved < static_cast<float>(pixelDragThreshold)) return;
    if (!d.useDragThreshold && moved <= 0) return;
    d.dragging = true;
    ForHandlers(drag, [&](PointerHandler& h) { h.OnBeginDrag(d); });
    // A drag taken by another object (a scroll view around a button) ends the press.
    if (SceneObject* press = d.pointerPress.Get(); press && press != drag) {
      ForHandlers(press, [&](PointerHandler& h) { h.OnPointerUp(d); });
      d.pointerPress = nullptr;
      d.eligibleForClick = false;
    }
  }
  ForHandlers(drag, [&](PointerHandler& h) { h.OnDrag(d); });
}

// Calls go out in a fixed order: up, click, end of drag, then exits. A canceled release skips the
// click and never hovers the hit.
void EventSystem::Release(Pointer& p, SceneObject* hit, bool canceled) {
  PointerEventData& d = p.data;
  if (!canceled) UpdateHover(p, hit);
  SceneObject* press = d.pointerPress.Get();
  ForHandlers(press, [&](PointerHandler& h) { h.OnPointerUp(d); });
  // The finger must come up over the object it pressed, so sliding from one button to another
  // clicks neither. An object that is both press and drag target stays eligible and can get a
  // click after a drag.
  if (!canceled && press && d.eligibleForClick && PressTarget(hit) == press)
    ForHandlers(press, [&](PointerHandler& h) { h.OnPointerClick(d); });
  if (d.dragging)
    if (SceneObject* drag = d.pointerDrag.Get())
      ForHandlers(drag, [&](PointerHandler& h) { h.OnEndDrag(d); });
  d.dragging = false;
  d.pointerPress = nullptr;
  d.pointerDrag = nullptr;
  UpdateHover(p, nullptr);
}

void EventSystem::ProcessTouches() {
  std::set<int> seen;
  processing_ = true;
  for (const Touch& t : std::vector<Touch>(Input::touches())) {
    // Tested before each touch, since a handler of the previous one may have disabled or destroyed
    // this system.
    if (!IsAlive() || !isActiveAndEnabled()) break;
    seen.insert(t.fingerId);
    auto topHit = [&]() -> SceneObject* {
      const auto hits = RaycastAll(t.position);
      return hits.empty() ? nullptr : hits.front().sceneObject;
    };
    const bool known = pointers_.count(t.fingerId) > 0;
    if (t.phase != TouchPhase::Began && !known) continue;  // began before this system existed
    Pointer& p = pointers_[t.fingerId];
    p.data.pointerId = t.fingerId;
    p.data.position = t.position;
    p.data.delta = t.deltaPosition;
    switch (t.phase) {
      case TouchPhase::Began:
        // An id that begins again while still held has its old press canceled before the new one
        // starts.
        if (known) Release(p, nullptr, true);
        Press(p, topHit());
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary: Move(p, topHit()); break;
      case TouchPhase::Ended:
        Release(p, topHit(), false);
        pointers_.erase(t.fingerId);
        break;
      case TouchPhase::Canceled:
        Release(p, nullptr, true);
        pointers_.erase(t.fingerId);
        break;
    }
  }
  processing_ = false;
  // Does the release that OnDisable skipped. Returning here also matters because `seen` is
  // incomplete after an early break, and the sweep below would take unread fingers for vanished
  // ones.
  if (!IsAlive() || !isActiveAndEnabled()) {
    ReleaseAll();
    return;
  }
  // Fingers that vanished without ending (focus lost) let go without clicking.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    if (seen.count(it->first)) {
      ++it;
      continue;
    }
    Release(it->second, nullptr, true);
    it = pointers_.erase(it);
  }
  // A desktop mouse with no button down highlights what it hovers.
  const bool hovering =
      Input::mousePresent() && Input::touchCount() == 0 && !Input::GetMouseButton(0);
  // Stays null while a touch or the button is active, so UpdateHover sends exits to whatever the
  // mouse was highlighting.
  SceneObject* under = nullptr;
  if (hovering) {
    const auto hits = RaycastAll(Input::mousePosition());
    if (!hits.empty()) under = hits.front().sceneObject;
  }
  mouseHover_.data.position = Input::mousePosition();
  UpdateHover(mouseHover_, under);
}

}  // namespace Engine
