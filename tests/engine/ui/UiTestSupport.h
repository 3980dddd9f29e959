// Builds small canvases in code for the UI tests and drives touches.
#pragma once

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace UiTest {

inline Engine::RuntimeOptions Options(int width = 1080, int height = 1920) {
  Engine::RuntimeOptions o;
  o.width = width;
  o.height = height;
  o.loadBuildList = false;
  return o;
}

// A canvas scaled to a 1080x1920 reference, halfway between width and height.
inline Engine::Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
  Engine::SceneObject* o = Engine::RectTransform::CreateObject(name);
  auto* canvas = o->AddComponent<Engine::Canvas>();
  canvas->sortingOrder = sortingOrder;
  auto* scaler = o->AddComponent<Engine::CanvasScaler>();
  scaler->uiScaleMode = Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1080, 1920};
  scaler->matchWidthOrHeight = 0.5f;
  return canvas;
}

inline Engine::RectTransform* MakeRect(const std::string& name, Engine::Transform* parent,
                                       Engine::Vec2 anchorMin, Engine::Vec2 anchorMax,
                                       Engine::Vec2 anchoredPosition, Engine::Vec2 sizeDelta,
                                       Engine::Vec2 pivot = {0.5f, 0.5f}) {
  auto* rt = static_cast<Engine::RectTransform*>(
      Engine::RectTransform::CreateObject(name, parent)->transform());
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->anchoredPosition = anchoredPosition;
  rt->sizeDelta = sizeDelta;
  rt->pivot = pivot;
  return rt;
}

// A centred image of `size` canvas units at `position` from the parent's centre.
inline Engine::Image* MakeImage(const std::string& name, Engine::Transform* parent,
                                Engine::Vec2 position, Engine::Vec2 size) {
  auto* rt = MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  return rt->sceneObject()->AddComponent<Engine::Image>();
}

inline Engine::EventSystem* MakeEventSystem() {
  return Engine::SceneObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
}

// Finger down at `from`, a frame, then up at `to` and a frame.
inline void Tap(Engine::Runtime& rt, Engine::Vec2 from, Engine::Vec2 to, int finger = 0) {
  Engine::Input::InjectTouchDown(finger, from);
  rt.Frame();
  Engine::Input::InjectTouchUp(finger, to);
  rt.Frame();
}

}  // namespace UiTest
