/*
 * Registers the texture list as a loadable field and ties the name of each display setting to its
 * number.
 */
#include "game/SpriteTextureIndexer.h"

#include "engine/scene/Serialize.h"

void SpriteTextureIndexer::SetTextureIndex(int, int, EDisplaySettings) {}

ENGINE_REGISTER_TYPE(SpriteTextureIndexer, "SpriteTextureIndexer") {
  Engine::RegisterEnumNames<SpriteTextureIndexer::EDisplaySettings>(
      {{"eForceDisplay", 0}, {"eDisplayOnlyIfChanged", 1}, {"eNone", 2}});
  t.Field("textures", &SpriteTextureIndexer::textures);
}
