// Carried by a tile object: which tile kind built it, when it last changed,
// where it sits on its map, and one slot of data of the game's choosing.
#pragma once

#include <any>
#include <cstdint>
#include <string>

#include "Z_External/KorvaneFramework/core/Log.h"
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace Engine {
class SceneObject;
}

namespace Korvane::Map {

class TileDataContainer : public Engine::Component {
 public:
  struct TileData {
    std::string tileConstructorId;
    std::int64_t lastTimeChangedTimecode = 0;
    Engine::Vec2Int tilePosition{0};
  };

  TileData tileData;
  std::any customData;

  // Null, changing nothing, when the object already carries a container (or
  // there is no object).
  static TileDataContainer* ConstructBaseTileData(const std::string& constructorId,
                                                  std::int64_t lastTimeChanged,
                                                  Engine::Vec2Int tilePos,
                                                  Engine::SceneObject* tileAttach);

  const std::string& TileGuid() const { return tileData.tileConstructorId; }
  std::int64_t LastChangedTimecode() const { return tileData.lastTimeChangedTimecode; }
  Engine::Vec2Int TilePos() const { return tileData.tilePosition; }
  void UpdatePosition(Engine::Vec2Int newPos) { tileData.tilePosition = newPos; }

  void SetCustomData(std::any data) { customData = std::move(data); }
  // Null when nothing is stored; asking for another type than the stored one
  // is logged and gives null.
  template <class T>
  T* GetCustomData() {
    if (!customData.has_value()) return nullptr;
    if (T* value = std::any_cast<T>(&customData)) return value;
    Log::LogMsg(Log::eError, "TileDataContainer", "Custom data is not of the type asked for", this);
    return nullptr;
  }
};

}  // namespace Korvane::Map
