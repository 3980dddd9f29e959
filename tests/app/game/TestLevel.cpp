/*
 * Appends a scene file to the build list and makes the game manager play it alone. The main scene
 * must be loaded first, since the manager is looked up through its instance.
 */
#include "TestLevel.h"

#include <gtest/gtest.h>

#include "Z_External/KorvaneFramework/core/IGameManager.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/SceneManager.h"

namespace AppTest {

std::string FanLevelPath() { return std::string(BODYGUARD_TEST_FIXTURES) + "/FanLevel.json"; }

void UseTestLevel(const std::string& path) {
  // This is a copy, so the entry counts only after SetBuildList.
  auto list = Engine::SceneManager::BuildList();
  list.push_back({"TestLevel", path});
  Engine::SceneManager::SetBuildList(list);
  auto* manager = Korvane::Game::IGameManager::Instance();
  ASSERT_NE(manager, nullptr);
  manager->sceneConfiguration = Korvane::Game::IGameManager::eSingleLevelLoop;
  manager->levelSceneName = "TestLevel";
  // Every copy of the test level brings a start menu that starts it.
  if (auto* menus = Engine::SceneObject::Find("Menus")) Engine::DestroyImmediate(menus);
}

}  // namespace AppTest
