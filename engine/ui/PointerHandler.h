// Implemented by components that react to fingers on the UI (buttons,
// toggles, sliders, scroll views). The event system finds the handler by
// walking up from the object under the finger, as the commonly known UI
// event system does: the first object whose component accepts an event
// receives it.
#pragma once

#include "engine/ui/PointerEventData.h"

namespace Engine {

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;

  // Which events this handler takes.
  virtual bool HandlesPress() const { return false; }  // down, up and click
  virtual bool HandlesDrag() const { return false; }

  virtual void OnPointerEnter(PointerEventData&) {}
  virtual void OnPointerExit(PointerEventData&) {}
  virtual void OnPointerDown(PointerEventData&) {}
  virtual void OnPointerUp(PointerEventData&) {}
  virtual void OnPointerClick(PointerEventData&) {}
  virtual void OnInitializePotentialDrag(PointerEventData&) {}
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData&) {}
  virtual void OnEndDrag(PointerEventData&) {}
};

}  // namespace Engine
