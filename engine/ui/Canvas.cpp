/*
 * Keeps the list of enabled canvases and works out the scale, size, sorting order and pose that
 * lay a UI hierarchy over the screen. Scale flows from the root: a nested canvas asks its root,
 * and the root takes its value from an enabled CanvasScaler or its own field. Size and pose both
 * derive from that scale, so canvas units times scale give screen pixels.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
std::vector<Canvas*>& Live() {
  static std::vector<Canvas*> list;
  return list;
}
}  // namespace

ENGINE_REGISTER_TYPE(Canvas, "Canvas") {
  RegisterEnumNames<RenderMode>(
      {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}});
  t.Field("renderMode", &Canvas::renderMode)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("overrideSorting", &Canvas::overrideSorting)
      .Field("scaleFactor", &Canvas::scaleFactor)
      .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit)
      .Field("pixelPerfect", &Canvas::pixelPerfect);
}

const std::vector<Canvas*>& Canvas::ActiveCanvases() { return Live(); }

void Canvas::Awake() {
  if (!dynamic_cast<RectTransform*>(transform()))
    Debug::LogError(
        "Canvas on '" + objectName() +
            "' needs a RectTransform (create the object with RectTransform::CreateObject "
            "or a \"rectTransform\" key); it lays nothing out",
        sceneObject());
}

void Canvas::OnEnable() {
  auto& l = Live();
  // The check keeps a canvas from being listed twice; appending keeps the list in enabling order.
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}

void Canvas::OnDisable() {
  auto& l = Live();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    if (t->sceneObject()->GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  // Goes on to the top instead of stopping at the first match, so the highest canvas wins. With
  // none above, the canvas is its own root.
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* c = t->sceneObject()->GetComponent<Canvas>()) root = c;
  return root;
}

float Canvas::EffectiveScaleFactor() const {
  if (!isRootCanvas()) return rootCanvas()->EffectiveScaleFactor();
  float s = scaleFactor;
  if (const auto* scaler = sceneObject()->GetComponent<CanvasScaler>();
      scaler && scaler->IsEnabled())
    s = scaler->ComputeScaleFactor(Vec2(Screen::width(), Screen::height()));
  // CanvasSize divides by this, so a zero, negative or NaN scale is replaced by a tiny positive
  // one.
  return s > 1e-4f ? s : 1e-4f;
}

Vec2 Canvas::CanvasSize() const {
  // A 1920x1080 screen at scale 2 gives a canvas of 960x540 units.
  return Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) /
         EffectiveScaleFactor();
}

int Canvas::EffectiveSortingOrder() const {
  if (isRootCanvas() || overrideSorting) return sortingOrder;
  // Takes the order of the topmost canvas, even if a canvas in between overrides its own.
  return rootCanvas()->sortingOrder;
}

void Canvas::DrivePose(RectTransform& rt) const {
  const float s = EffectiveScaleFactor();
  const Vec2 size = CanvasSize();
  rt.anchorMin = rt.anchorMax = Vec2(0);
  rt.pivot = Vec2(0.5f);
  rt.sizeDelta = size;
  const Vec3 centre(Screen::width() * 0.5f, Screen::height() * 0.5f, 0);
  rt.anchoredPosition = Vec2(centre);
  if (rt.localRotation() != Quat(1, 0, 0, 0)) rt.SetLocalRotation(Quat(1, 0, 0, 0));
  Vec3 scale(s, s, 1);
  if (Transform* p = rt.parent()) {
    const Vec3 ps = p->lossyScale();
    // Divides out the parent's world scale so the canvas ends up at s: with s = 2 under a parent
    // scaled 0.5, the local scale is 4. An axis the parent scales to zero uses s itself, avoiding
    // a division by zero.
    scale = Vec3(ps.x != 0 ? s / ps.x : s, ps.y != 0 ? s / ps.y : s, 1);
    if (rt.localScale() != scale) rt.SetLocalScale(scale);
    // Set in world space here, so the parent's own offset does not shift the canvas off the screen
    // centre.
    if (rt.position() != centre) rt.SetPosition(centre);
  } else {
    if (rt.localScale() != scale) rt.SetLocalScale(scale);
    if (rt.localPosition() != centre) rt.SetLocalPosition(centre);
  }
}

}  // namespace Engine
