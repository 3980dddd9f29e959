// An emoji sprite whose picture is chosen by index.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture2D.h"

class SpriteTextureIndexer : public Engine::Component {
 public:
  // The type registration repeats these names and numbers, so a change here must be made there
  // too.
  enum EDisplaySettings { eForceDisplay = 0, eDisplayOnlyIfChanged = 1, eNone = 2 };

  std::vector<Engine::Ref<Engine::Texture2D>> textures;

  // Cast to int to match the type of the index parameters.
  int TexturesCount() const { return static_cast<int>(textures.size()); }
  virtual void SetTextureIndex(int renderIndex, int index, EDisplaySettings displaySettings);
};
