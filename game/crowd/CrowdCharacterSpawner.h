// Fills the level's formations with fans when the level scene starts, and
// describes the zone of the carpet where formations belong (a level-design aid).
#pragma once

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"

class Formation;

class CrowdCharacterSpawner : public Engine::Component {
 public:
  // Its local scale is the carpet's size along x, y and z.
  Engine::Ref<Engine::SceneObject> redCarpet;
  float spawnZoneStart = 0;
  float spawnZoneOffset = 0;
  // Filled in the scene: nothing is populated at start. Empty: every
  // formation of the scene is found and populated.
  std::vector<Engine::Ref<Formation>> formations;
  std::array<Engine::Vec3, 4> spawnZoneBounds{};

  // The spawn zone's corners, into spawnZoneBounds (corner order as Formation expects).
  void ComputeSpawnZone();

  void Start() override;
};
