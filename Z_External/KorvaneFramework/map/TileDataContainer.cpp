/*
 * Attaches a tile's record of constructor id, change time and cell to a scene object, and
 * registers that record with the engine as a type nested in the component.
 */
#include "Z_External/KorvaneFramework/map/TileDataContainer.h"

#include "engine/core/SceneObject.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::Map {

TileDataContainer* TileDataContainer::ConstructBaseTileData(const std::string& constructorId,
                                                            std::int64_t lastTimeChanged,
                                                            Engine::Vec2Int tilePos,
                                                            Engine::SceneObject* tileAttach) {
  // The check runs before AddComponent, so a second call on the same tile leaves the first
  // container and its values as they were.
  if (!tileAttach || tileAttach->GetComponent<TileDataContainer>()) return nullptr;
  auto* container = tileAttach->AddComponent<TileDataContainer>();
  container->tileData = TileData{constructorId, lastTimeChanged, tilePos};
  return container;
}

ENGINE_REGISTER_TYPE(TileDataContainer::TileData, "TileData") {
  t.Field("tileConstructorId", &TileDataContainer::TileData::tileConstructorId)
      .Field("lastTimeChangedTimecode", &TileDataContainer::TileData::lastTimeChangedTimecode)
      .Field("tilePosition", &TileDataContainer::TileData::tilePosition);
}

// customData is not among the registered fields.
ENGINE_REGISTER_TYPE(TileDataContainer, "TileDataContainer") {
  t.Field("tileData", &TileDataContainer::tileData);
}

}  // namespace Korvane::Map
