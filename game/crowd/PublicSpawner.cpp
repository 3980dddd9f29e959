/*
 * Computes a grid of standing places and fills its first rows with copies of the spectator
 * template. ComputeLayout rebuilds rows from the spacing fields, and Start then walks that list,
 * so the layout has to come first. Copies become children of the spawner.
 */
#include "game/crowd/PublicSpawner.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/TypeRegistration.h"
#include "game/crowd/PublicCharacterController.h"

// With rowSpacing 3, columnSpacing 2 and rowOffset 1, row 1 column 1 lies at (-2, 0, 4) from
// leftSidePos and (2, 0, 4) from rightSidePos. Clearing first lets it be called again without
// doubling the rows.
void PublicSpawner::ComputeLayout() {
  rows.clear();
  for (int i = 0; i < rowNumber; ++i) {
    std::vector<Engine::Vec3> row;
    const Engine::Vec3 along(0, 0, rowSpacing * i);
    for (int j = 0; j < columnNumber; ++j) {
      const Engine::Vec3 out(columnSpacing * j, 0, 0);
      const Engine::Vec3 stagger(0, 0, j % 2 == 1 ? rowOffset : 0);
      row.push_back(leftSidePos - out + along + stagger);
      row.push_back(rightSidePos + out + along + stagger);
    }
    rows.push_back(std::move(row));
  }
}

void PublicSpawner::Start() {
  // The layout is otherwise only worked out while the scene is being edited.
  ComputeLayout();
  if (!publicCharacter) return;
  const Engine::SceneObject* original = publicCharacter->sceneObject();
  // The smaller of rowNumber and spawningRows decides, so asking for more rows than the layout has
  // is harmless.
  for (int i = 0; i < static_cast<int>(rows.size()) && i < spawningRows; ++i)
    for (const Engine::Vec3& p : rows[i])
      Engine::Instantiate(original, p, Engine::Quat(1, 0, 0, 0), transform());
}

ENGINE_REGISTER_TYPE(PublicSpawner, "PublicSpawner") {
  t.Field("leftSidePos", &PublicSpawner::leftSidePos)
      .Field("rightSidePos", &PublicSpawner::rightSidePos)
      .Field("spawningRows", &PublicSpawner::spawningRows)
      .Field("columnNumber", &PublicSpawner::columnNumber)
      .Field("rowNumber", &PublicSpawner::rowNumber)
      .Field("rowSpacing", &PublicSpawner::rowSpacing)
      .Field("columnSpacing", &PublicSpawner::columnSpacing)
      .Field("rowOffset", &PublicSpawner::rowOffset)
      .Field("publicCharacter", &PublicSpawner::publicCharacter);
}
