/*
 * Mirrors the star's emoji sprite into a UI image. Start notes the image's scale and hides it;
 * LateUpdate then reads the sprite afresh, decides whether there is a face to show and copies its
 * look. Nothing but the image is changed.
 */
#include "game/level/StarEmojiBadge.h"

#include "engine/core/Find.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/TypeRegistration.h"
#include "game/cosmetics/ScalingEffect.h"
#include "game/cosmetics/SpriteTextureIndexer.h"
#include "game/level/StarController.h"

namespace {
// Null for no star, no emoji or no targets, so the caller needs one test. Only the first target is
// read.
Engine::SpriteRenderer* EmojiSprite(StarController* star) {
  SpriteTextureIndexer* emoji = star ? star->feedbackTexture.Get() : nullptr;
  if (!emoji || emoji->targets.empty()) return nullptr;
  return emoji->targets.front().Get();
}
}  // namespace

void StarEmojiBadge::Start() {
  if (!image) image = GetComponent<Engine::Image>();
  if (Engine::Image* i = image.Get()) {
    restScale_ = i->transform()->localScale();
    i->SetEnabled(false);
  }
  // Decided once: a star that was already set here is not looked up again, even if the reference
  // goes empty.
  lookUpStar_ = !star;
}

bool StarEmojiBadge::Showing() const {
  const Engine::Image* i = image.Get();
  return i && i->IsEnabled();
}

void StarEmojiBadge::LateUpdate() {
  Engine::Image* i = image.Get();
  if (!i) return;
  if (!star && lookUpStar_) star = Engine::FindObjectOfType<StarController>(false);
  Engine::SpriteRenderer* source = EmojiSprite(star.Get());
  const bool show = source && source->sprite && source->color.a > 0;
  if (i->IsEnabled() != show) i->SetEnabled(show);
  if (!show) return;
  i->sprite = source->sprite;
  i->color = Engine::Color(1, 1, 1, source->color.a);
  // The star swells her emoji as her countdown runs out; so does the badge.
  float swell = 1;
  if (const ScalingEffect* effect = star->scalingEffect.Get())
    swell = Engine::Mathf::Lerp(1.0f, effect->scalingMultiplier,
                                Engine::Mathf::Clamp01(effect->scalingMagnitude));
  // Scales from the noted size so that the swell does not build up over frames: multiplier 1.5 at
  // magnitude 0.5 gives 1.25 times the rest scale.
  i->transform()->SetLocalScale(restScale_ * swell);
}

ENGINE_REGISTER_TYPE(StarEmojiBadge, "StarEmojiBadge") {
  t.Field("image", &StarEmojiBadge::image).Field("star", &StarEmojiBadge::star);
}
