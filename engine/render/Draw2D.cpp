/*
 * Queues quads and lines in one static list and keeps a static stack of clip rectangles. Each item
 * gets a copy of the clip on top of the stack when it is queued, so a later PopClip does not
 * change it. Items are appended, so the order of calls is the order of the list.
 */
#include "engine/render/Draw2D.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

namespace Engine {
namespace {
std::vector<Draw2DItem>& List() {
  static std::vector<Draw2DItem> items;
  return items;
}
std::vector<Rect>& Clips() {
  static std::vector<Rect> clips;
  return clips;
}
void Stamp(Draw2DItem& item) {
  if (Clips().empty()) return;
  item.clipped = true;
  item.clip = Clips().back();
}
}  // namespace

void Draw2D::Quad(Rect pixelRect, const Texture2D* texture, Rect uv, Color color) {
  Draw2DItem item;
  item.kind = Draw2DItem::Kind::Quad;
  item.rect = pixelRect;
  item.texture = texture;
  if (texture) item.textureHandle = texture->Handle();
  item.uv = uv;
  item.color = color;
  Stamp(item);
  List().push_back(std::move(item));
}

void Draw2D::Line(Vec2 a, Vec2 b, Color color, float widthPixels) {
  Draw2DItem item;
  item.kind = Draw2DItem::Kind::Line;
  item.a = a;
  item.b = b;
  item.width = std::max(widthPixels, 0.0f);
  item.color = color;
  Stamp(item);
  List().push_back(std::move(item));
}

void Draw2D::PushClip(Rect r) {
  if (!Clips().empty()) {
    const Rect& o = Clips().back();
    const float x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
    const float x1 = std::min(r.xMax(), o.xMax()), y1 = std::min(r.yMax(), o.yMax());
    // The stack holds rectangles that are already intersected, so the top one is enough. Pushing x
    // 80 to 150 inside 0 to 100 leaves 80 to 100; rectangles that do not meet give size 0, not a
    // negative one.
    r = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  Clips().push_back(r);
}

void Draw2D::PopClip() {
  if (Clips().empty()) {
    Debug::LogError("Draw2D.PopClip without a matching PushClip");
    return;
  }
  Clips().pop_back();
}

const std::vector<Draw2DItem>& Draw2D::Items() { return List(); }

void Draw2D::Clear() {
  List().clear();
  // An unmatched PushClip thus does not cut items queued after the clear.
  Clips().clear();
}

}  // namespace Engine
