/*
 * Turns a sprite or plain colour into textured quads for the 2D draw list, and maps sprites to
 * names so that the type registry can store them as strings. Draw narrows the screen rectangle and
 * the uv rectangle step by step: aspect first, then fill, then either nine slices or one quad.
 * LoadSprite, NameOf and FromName share one map of weak references, so images using the same asset
 * share a sprite without the map keeping it alive.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
// Sprites by asset path, plus stand-in names for sprites made in code so that
// copying an image through the registry keeps its sprite.
std::map<std::string, std::weak_ptr<Sprite>>& SpriteNames() {
  static std::map<std::string, std::weak_ptr<Sprite>> names;
  return names;
}

// Reading the property has side effects: an unnamed sprite gets a name built from its instance id,
// and the map entry is refreshed so that FromName can find this very sprite again.
std::string NameOf(const std::shared_ptr<Sprite>& s) {
  if (!s) return "";
  if (s->name.empty()) s->name = "#sprite" + std::to_string(s->GetInstanceID());
  SpriteNames()[s->name] = s;
  return s->name;
}

// An expired or unknown name falls through to LoadSprite, which treats it as an asset path.
std::shared_ptr<Sprite> FromName(const std::string& name) {
  if (name.empty()) return nullptr;
  if (auto it = SpriteNames().find(name); it != SpriteNames().end())
    if (auto s = it->second.lock()) return s;
  return Image::LoadSprite(name);
}
}  // namespace

ENGINE_REGISTER_TYPE(Image, "Image") {
  // The numbers must match the declaration order of the enums in the header.
  RegisterEnumNames<Image::Type>({{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
  RegisterEnumNames<Image::FillMethod>(
      {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});
  t.Base<Graphic>()
      .Property<std::string>(
          "sprite", [](const Image& i) { return NameOf(i.sprite); },
          [](Image& i, const std::string& v) { i.sprite = FromName(v); })
      .Property<std::string>(
          "overrideSprite", [](const Image& i) { return NameOf(i.overrideSprite); },
          [](Image& i, const std::string& v) { i.overrideSprite = FromName(v); })
      .Field("type", &Image::type)
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("fillCenter", &Image::fillCenter)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise);
}

// A path that failed once returns null from then on without touching the asset or logging again. A
// sprite whose last owner let go is simply loaded anew.
std::shared_ptr<Sprite> Image::LoadSprite(const std::string& assetPath) {
  static std::map<std::string, bool> failed;
  if (auto it = SpriteNames().find(assetPath); it != SpriteNames().end())
    if (auto s = it->second.lock()) return s;
  if (failed.count(assetPath)) return nullptr;
  auto texture = Texture2D::LoadAsset(assetPath);
  if (!texture) {
    failed[assetPath] = true;
    Debug::LogError("Image: the sprite '" + assetPath + "' could not be loaded");
    return nullptr;
  }
  auto s = Sprite::Create(texture);
  s->name = assetPath;
  SpriteNames()[assetPath] = s;
  return s;
}

// A 200x100 sprite with 200 pixels per unit on a canvas with 100 gives k = 0.5 and a size of
// 100x50. The anchors are collapsed first because sizeDelta equals the size only when they
// coincide.
void Image::SetNativeSize() {
  const auto& s = activeSprite();
  RectTransform* rt = rectTransform();
  if (!s || !rt) return;
  const Canvas* c = canvas();
  const float ppu = c ? c->referencePixelsPerUnit : 100.0f;
  const float k = s->pixelsPerUnit > 0 ? ppu / s->pixelsPerUnit : 1.0f;
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = Vec2(s->rect.width, s->rect.height) * k;
}

namespace {
// Cuts out a part given in fractions of the rectangle; Draw uses it on position and uv alike.
Rect Sub(const Rect& r, float x0, float y0, float x1, float y1) {
  return Rect{r.x + r.width * x0, r.y + r.height * y0, r.width * (x1 - x0), r.height * (y1 - y0)};
}
}  // namespace

void Image::Draw(Color drawColor) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->screenRect();
  if (r.width <= 0 || r.height <= 0) return;
  const auto& s = activeSprite();
  const Texture2D* tex = s && s->texture ? s->texture.get() : nullptr;
  Rect uv = s ? s->uv() : Rect{0, 0, 1, 1};

  // Shrinks the longer side and shares the freed space by pivot. A square sprite in a 200x100
  // rectangle becomes 100 wide, and a pivot of 0.5 moves it right by 50.
  if (preserveAspect && s && s->rect.width > 0 && s->rect.height > 0 &&
      (type == Type::Simple || type == Type::Filled)) {
    const float aspect = s->rect.width / s->rect.height;
    const Vec2 p = rt->pivot;
    if (r.width / r.height > aspect) {
      const float w = r.height * aspect;
      r.x += (r.width - w) * p.x;
      r.width = w;
    } else {
      const float h = r.width / aspect;
      r.y += (r.height - h) * p.y;
      r.height = h;
    }
  }

  // Keeps the span a..b of one axis: an amount of 0.25 from the end gives 0.75..1. Cutting the uv
  // by the same span crops the picture instead of squeezing it.
  if (type == Type::Filled) {
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (f <= 0) return;
    const bool horizontal = fillMethod == FillMethod::Horizontal;
    const bool fromEnd = fillOrigin == 1;
    const float a = fromEnd ? 1 - f : 0, b = fromEnd ? 1 : f;
    if (horizontal) {
      r = Sub(r, a, 0, b, 1);
      uv = Sub(uv, a, 0, b, 1);
    } else {
      r = Sub(r, 0, a, 1, b);
      uv = Sub(uv, 0, a, 1, b);
    }
  }

  // Nine quads from a 4x4 grid of edges. The border holds left, bottom, right and top in x, y, z
  // and w. Without a border or texture the image is drawn as one quad below.
  if (type == Type::Sliced && s && tex && s->border != Vec4(0)) {
    // Borders keep their pixel size (in canvas units) while the middle stretches.
    const Canvas* c = canvas();
    const float scale = (c ? c->EffectiveScaleFactor() * c->referencePixelsPerUnit : 100.0f) /
                        std::max(s->pixelsPerUnit, 1e-3f);
    float bl = s->border.x * scale, bb = s->border.y * scale, br = s->border.z * scale,
          bt = s->border.w * scale;
    // Borders too big for the rectangle shrink together: 30 + 30 in a width of 40 gives kx = 2/3,
    // so 20 each and an empty middle, which the loop skips.
    const float kx = bl + br > r.width ? r.width / (bl + br) : 1.0f;
    const float ky = bb + bt > r.height ? r.height / (bb + bt) : 1.0f;
    bl *= kx, br *= kx, bb *= ky, bt *= ky;
    const float xs[4] = {r.x, r.x + bl, r.xMax() - br, r.xMax()};
    const float ys[4] = {r.y, r.y + bb, r.yMax() - bt, r.yMax()};
    const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    // Texture edges use the unscaled border, so shrunken borders still show all their texels.
    const float us[4] = {uv.x, uv.x + s->border.x / tw, uv.xMax() - s->border.z / tw, uv.xMax()};
    const float vs[4] = {uv.y, uv.y + s->border.y / th, uv.yMax() - s->border.w / th, uv.yMax()};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        if (i == 1 && j == 1 && !fillCenter) continue;
        const Rect q{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
        if (q.width <= 0 || q.height <= 0) continue;
        Draw2D::Quad(q, tex, Rect{us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, drawColor);
      }
    return;
  }
  Draw2D::Quad(r, tex, uv, drawColor);
}

}  // namespace Engine
