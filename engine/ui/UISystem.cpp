/*
 * Flattens the tree under each active root canvas into draw entries, sorts them and draws them in
 * that order. CollectGraphics lays out each canvas before visiting it, so its rectangles are
 * current even when called outside the frame steps. Render opens the immediate-mode GUI frame that
 * EndOfFrame closes, so the two must stay paired.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace Engine {

namespace {
const SystemRegistrar registrar{UISystem::kOrder, [] { return std::make_unique<UISystem>(); }};

// Rectangles that don't overlap give zero size, not a negative one: x spans 0 to 10 and 20 to 30
// give x0 = 20, x1 = 10 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Appends the object's graphics before its children's, so parents draw beneath them. Order and
// clip are passed by value, so a nested canvas or mask affects its own subtree but not its
// siblings; depth is a reference and counts on through the whole tree.
void Visit(SceneObject* o, const Canvas* root, int order, int rank, bool clipped, Rect clip,
           int& depth, std::vector<UISystem::DrawEntry>& out) {
  if (!o->activeInHierarchy()) return;
  if (auto* c = o->GetComponent<Canvas>(); c && c != root) {
    // A disabled nested canvas hides its whole subtree, not just its own graphics.
    if (!c->IsEnabled()) return;
    if (c->overrideSorting) order = c->sortingOrder;
  }
  if (auto* mask = o->GetComponent<RectMask2D>(); mask && mask->IsEnabled())
    if (auto* rt = dynamic_cast<RectTransform*>(o->transform())) {
      const Rect r = rt->screenRect();
      // Set before the graphics are collected, so a mask clips those on its own object too. Nested
      // masks can only narrow the area.
      clip = clipped ? Intersect(clip, r) : r;
      clipped = true;
    }
  for (Graphic* g : o->GetComponents<Graphic>())
    if (g->IsEnabled()) out.push_back(UISystem::DrawEntry{g, order, rank, depth++, clipped, clip});
  for (Transform* child : std::vector<Transform*>(o->transform()->children()))
    if (child->IsAlive()) Visit(child->sceneObject(), root, order, rank, clipped, clip, depth, out);
}

// Simulated notch: "left,bottom,right,top" insets in pixels.
void ApplySafeAreaFromEnvironment() {
  const char* v = std::getenv("ENGINE_SAFE_AREA");
  if (!v || !*v) return;
  std::stringstream ss(v);
  float in[4] = {0, 0, 0, 0};
  char comma = 0;
  bool ok = static_cast<bool>(ss >> in[0]);
  // Each further number needs a comma before it: "10,20,30,40" passes, while "10;20" stops at the
  // semicolon and leaves ok false.
  for (int i = 1; i < 4 && ok; ++i) ok = static_cast<bool>(ss >> comma >> in[i]) && comma == ',';
  if (!ok) {
    Debug::LogWarning(
        std::string("ENGINE_SAFE_AREA must read \"left,bottom,right,top\" in pixels, not \"") + v +
        "\"; the safe area stays the whole screen");
    return;
  }
  Screen::SetSafeAreaInsets(in[0], in[1], in[2], in[3]);
}
}  // namespace

UISystem::UISystem() { ApplySafeAreaFromEnvironment(); }
UISystem::~UISystem() = default;

std::vector<UISystem::DrawEntry> UISystem::CollectGraphics() {
  std::vector<DrawEntry> out;
  const std::vector<Canvas*> canvases = Canvas::ActiveCanvases();
  int rank = 0;
  for (Canvas* c : canvases) {
    if (!c->IsAlive() || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    auto* rt = dynamic_cast<RectTransform*>(c->transform());
    if (!rt) continue;
    rt->UpdateLayoutTree();
    int depth = 0;
    Visit(c->sceneObject(), c, c->sortingOrder, rank++, false, Rect{}, depth, out);
  }
  // The sort must be stable: the comparison ignores depth, so entries of equal order and rank keep
  // their hierarchy order. With two root canvases at order 0 and a nested one in the first
  // overriding to 5, the nested graphics come last, after the second canvas.
  std::stable_sort(out.begin(), out.end(), [](const DrawEntry& a, const DrawEntry& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.canvasRank < b.canvasRank;
  });
  // Replaces the per-canvas depth with the position in the final list, which makes it unique
  // across canvases.
  for (std::size_t i = 0; i < out.size(); ++i) out[i].depth = static_cast<int>(i);
  return out;
}

void UISystem::LayoutAll() {
  for (Canvas* c : std::vector<Canvas*>(Canvas::ActiveCanvases()))
    if (c->IsAlive() && c->isRootCanvas())
      if (auto* rt = dynamic_cast<RectTransform*>(c->transform())) rt->UpdateLayoutTree();
}

void UISystem::UpdateWidgetVisuals() {
  for (Selectable* s : std::vector<Selectable*>(Selectable::allSelectables()))
    if (s->IsAlive()) s->UpdateVisuals();
}

void UISystem::DrawCanvases() {
  UpdateWidgetVisuals();
  for (const DrawEntry& e : CollectGraphics()) {
    if (!e.graphic->IsAlive()) continue;
    const Color c = e.graphic->DrawColor();
    // Fully transparent graphics, such as the faded-out mark of a toggle that is off, are skipped.
    if (c.a <= 0) continue;
    if (e.clipped) Draw2D::PushClip(e.clip);
    e.graphic->Draw(c);
    if (e.clipped) Draw2D::PopClip();
  }
}

void UISystem::BeginFrame() {
  LayoutAll();
  if (EventSystem* es = EventSystem::current()) es->ProcessTouches();
}

void UISystem::AfterUpdate(float) {
  // Laid out again because Update may have moved or resized elements since BeginFrame.
  LayoutAll();
  UpdateWidgetVisuals();
}

void UISystem::Render() {
  DrawCanvases();
  // The renderer raises OnGUI after this, before it draws the 2D list.
  GUI::BeginFrame();
}

void UISystem::EndOfFrame() { GUI::EndFrame(); }

}  // namespace Engine
