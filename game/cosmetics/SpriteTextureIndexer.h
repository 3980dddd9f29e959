// An emoji sprite whose picture is chosen by index and which can fade in when
// shown and out again after a while, optionally turned to face the camera.
#pragma once

#include <memory>
#include <vector>

#include "Z_External/KorvaneFramework/utils/CachedVariable.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"

class SpriteTextureIndexer : public Engine::Component {
 public:
  // Scoped: its eNone would clash with the display settings' own.
  enum class ESpriteOrientation { eNone = 0, eFaceCamera = 1 };
  enum EDisplayMode { eAutomaticFadeIn = 0, eAlwaysDisplayed = 1 };
  enum EDisplaySettings { eForceDisplay = 0, eDisplayOnlyIfChanged = 1, eNone = 2 };

  std::vector<Engine::Ref<Engine::SpriteRenderer>> targets;
  std::vector<std::shared_ptr<Engine::Texture2D>> textures;
  ESpriteOrientation spriteOrientation = ESpriteOrientation::eNone;
  EDisplayMode displayMode = eAlwaysDisplayed;
  float displayDurationAfterDisplay = 1;
  float fadeOutDuration = 0.2f;
  float fadeInDuration = 0.5f;
  float currentFadeValue = 0;
  float currentDisplayRemainingTime = 0;

  int TexturesCount() const { return static_cast<int>(textures.size()); }
  // Shows texture `index` on target `renderIndex`; indices at or above the
  // texture count are ignored, so callers may pass "one past" to mean nothing.
  virtual void SetTextureIndex(int renderIndex, int index, EDisplaySettings displaySettings);
  void Display() { currentDisplayRemainingTime = displayDurationAfterDisplay; }

  void Update() override;

 private:
  Korvane::Utils::CachedVariable<Engine::Camera> cachedMainCam{
      [] { return Engine::Ref<Engine::Camera>(Engine::Camera::main()); }};
};
