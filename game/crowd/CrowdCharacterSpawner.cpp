/*
 * Start either leaves a hand-filled formation list alone or gathers the scene's formations and has
 * each one populate itself. ComputeSpawnZone is separate from that path: it turns the carpet's
 * position and scale into four corners for Formation::DoesFormationFit.
 */
#include "game/crowd/CrowdCharacterSpawner.h"

#include "engine/core/Find.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistration.h"
#include "game/crowd/Formation.h"

void CrowdCharacterSpawner::Start() {
  if (!formations.empty()) return;
  for (Formation* f : Engine::FindObjectsOfType<Formation>()) formations.emplace_back(f);
  for (const auto& f : formations)
    if (f) f->PopulateFormation();
}

void CrowdCharacterSpawner::ComputeSpawnZone() {
  if (!redCarpet) return;
  const Engine::Vec3 c = redCarpet->transform()->position();
  const Engine::Vec3 s = redCarpet->transform()->localScale();
  const Engine::Vec3 shift(0, 0, spawnZoneOffset);
  // Relative to the carpet's centre, so half the length is taken off. With length 100,
  // spawnZoneStart 10, spawnZoneOffset 5 and the carpet at z 0, the zone runs from z -35 to 55.
  const float start = spawnZoneStart - s.z / 2;
  spawnZoneBounds[0] = c + Engine::Vec3(0.2f - s.x / 2, s.y / 2, start) + shift;
  spawnZoneBounds[1] = c + Engine::Vec3(s.x / 2 - 0.2f, s.y / 2, start) + shift;
  spawnZoneBounds[2] = c + Engine::Vec3(0.2f - s.x / 2, s.y / 2, s.z / 2) + shift;
  spawnZoneBounds[3] = c + Engine::Vec3(s.x / 2 - 0.2f, s.y / 2, s.z / 2) + shift;
}

ENGINE_REGISTER_TYPE(CrowdCharacterSpawner, "CrowdCharacterSpawner") {
  t.Field("redCarpet", &CrowdCharacterSpawner::redCarpet)
      .Field("spawnZoneStart", &CrowdCharacterSpawner::spawnZoneStart)
      .Field("spawnZoneOffset", &CrowdCharacterSpawner::spawnZoneOffset)
      .Field("formations", &CrowdCharacterSpawner::formations);
}
