// The sweat drops above the bodyguard: the harder he pushes, the more drops show.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class SweatUI : public Engine::Component {
 public:
  // The drops, in the order they appear.
  std::vector<Engine::Ref<Engine::SceneObject>> sweatSprites;
  float sweatThreshold = 0;

  // Drop i shows exactly when sweatThreshold * (2i + 1) < resistance; a
  // negative level (-1) hides every drop.
  void ActivateSweat(float resistance);

  void Start() override;
};
