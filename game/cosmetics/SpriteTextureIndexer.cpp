/*
 * Puts a texture from a list on a chosen sprite renderer and drives the renderers' opacity.
 * SetTextureIndex swaps the picture at once and, depending on its display setting, restarts the
 * countdown through Display; in the fading mode Update reads that countdown every frame to move
 * the fade value up or down. One countdown and one fade value serve all targets, so showing a
 * picture on one brings the others up with it.
 */
#include "game/cosmetics/SpriteTextureIndexer.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/AssetSerial.h"
#include "engine/render/Sprite.h"
#include "engine/scene/TypeRegistration.h"

namespace {
// Stops at the goal instead of overshooting: from 0.98 towards 1 by 0.04 gives 1, not 1.02.
// maxDelta must not be negative.
float MoveTowards(float current, float goal, float maxDelta) {
  if (current < goal) return std::min(goal, current + maxDelta);
  return std::max(goal, current - maxDelta);
}
}  // namespace

void SpriteTextureIndexer::SetTextureIndex(int renderIndex, int index,
                                           EDisplaySettings displaySettings) {
  // Tested before the renderer index, so an ignored texture index logs no error even when the
  // target is missing too.
  if (index < 0 || index >= TexturesCount()) return;
  if (renderIndex < 0 || renderIndex >= static_cast<int>(targets.size()) ||
      !targets[static_cast<std::size_t>(renderIndex)]) {
    Engine::Debug::LogError(
        "SpriteTextureIndexer: no sprite renderer at index " + std::to_string(renderIndex),
        sceneObject());
    return;
  }
  Engine::SpriteRenderer* target = targets[static_cast<std::size_t>(renderIndex)].Get();
  const std::shared_ptr<Engine::Texture2D>& texture = textures[static_cast<std::size_t>(index)];
  bool changed = false;
  if (!target->sprite || target->sprite->texture != texture) {
    if (texture) {
      // An existing sprite hands its rect on to the new texture; only a target without a sprite
      // takes the whole texture.
      Engine::Rect rect = target->sprite ? target->sprite->rect
                                         : Engine::Rect{0, 0, static_cast<float>(texture->width()),
                                                        static_cast<float>(texture->height())};
      target->sprite = Engine::Sprite::Create(texture, rect, {0.5f, 0.5f});
    } else {
      target->sprite.reset();
    }
    changed = true;
  }
  if (displaySettings == eForceDisplay || (displaySettings == eDisplayOnlyIfChanged && changed))
    Display();
}

void SpriteTextureIndexer::Update() {
  const float dt = Engine::Time::deltaTime;
  Engine::Color color = Engine::Color::White();
  if (displayMode == eAutomaticFadeIn) {
    // With a fade-in of 0.5 s, a frame of 0.02 s adds 0.04, so 25 frames reach full opacity. The
    // 1e-6 floor avoids dividing by a zero duration and makes such a fade practically instant.
    if (currentDisplayRemainingTime > 0)
      currentFadeValue = MoveTowards(currentFadeValue, 1, dt / std::max(fadeInDuration, 1e-6f));
    else
      currentFadeValue = MoveTowards(currentFadeValue, 0, dt / std::max(fadeOutDuration, 1e-6f));
    color.a = currentFadeValue;
    currentDisplayRemainingTime -= dt;
  }
  if (displayMode == eAlwaysDisplayed || displayMode == eAutomaticFadeIn)
    for (const auto& target : targets)
      if (Engine::SpriteRenderer* r = target.Get()) r->color = color;
  // Copies the camera's direction rather than aiming at its position, so sprites across the screen
  // stay parallel.
  if (spriteOrientation == ESpriteOrientation::eFaceCamera)
    if (Engine::Camera* cam = cachedMainCam.Get().Get())
      transform()->SetForward(cam->transform()->forward());
}

ENGINE_REGISTER_TYPE(SpriteTextureIndexer, "SpriteTextureIndexer") {
  Engine::RegisterEnumNames<SpriteTextureIndexer::ESpriteOrientation>(
      {{"eNone", 0}, {"eFaceCamera", 1}});
  Engine::RegisterEnumNames<SpriteTextureIndexer::EDisplayMode>(
      {{"eAutomaticFadeIn", 0}, {"eAlwaysDisplayed", 1}});
  Engine::RegisterEnumNames<SpriteTextureIndexer::EDisplaySettings>(
      {{"eForceDisplay", 0}, {"eDisplayOnlyIfChanged", 1}, {"eNone", 2}});
  t.Field("targets", &SpriteTextureIndexer::targets)
      .Field("textures", &SpriteTextureIndexer::textures)
      .Field("spriteOrientation", &SpriteTextureIndexer::spriteOrientation)
      .Field("displayMode", &SpriteTextureIndexer::displayMode)
      .Field("displayDurationAfterDisplay", &SpriteTextureIndexer::displayDurationAfterDisplay)
      .Field("fadeOutDuration", &SpriteTextureIndexer::fadeOutDuration)
      .Field("fadeInDuration", &SpriteTextureIndexer::fadeInDuration)
      .Field("currentFadeValue", &SpriteTextureIndexer::currentFadeValue)
      .Field("currentDisplayRemainingTime", &SpriteTextureIndexer::currentDisplayRemainingTime);
}
