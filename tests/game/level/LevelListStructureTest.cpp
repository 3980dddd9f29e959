// Every level of the main scene's level list, loaded on its own: the pieces
// a level cannot be played without are there and wired the right way round.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/utils/Environment/ColorSettingsComponent.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"
#include "game/crowd/CrowdCharacterController.h"
#include "game/crowd/Formation.h"
#include "game/crowd/PublicSpawner.h"
#include "game/level/CarController.h"
#include "game/level/Level.h"
#include "game/level/StarController.h"
#include "game/photo/FallCollider.h"
#include "game/photo/PhotographController.h"

namespace {

constexpr int kClimbableLayer = 9;
constexpr int kBarrierLayer = 10;

// The level list as the shipped main scene's game manager holds it.
std::vector<std::string> ShippedLevelList() {
  std::vector<std::string> names;
  const auto text = Engine::Assets::ReadText("scenes/Main.json", nullptr);
  if (!text) return names;
  const auto doc = nlohmann::json::parse(*text);
  for (const auto& o : doc["objects"])
    for (const auto& c : o.value("components", nlohmann::json::array()))
      if (c.value("type", "") == "BodyguardGameManager") {
        EXPECT_EQ(c.value("sceneConfiguration", ""), "eLevelList");
        for (const auto& n : c["levelSceneList"]["levelSceneList"]) names.push_back(n);
      }
  return names;
}

TEST(LevelList, HoldsAtLeastTwentyDistinctScenesOfTheBuildList) {
  Engine::Runtime rt;
  const auto names = ShippedLevelList();
  EXPECT_GE(names.size(), 20u);
  std::set<std::string> paths;
  for (const auto& n : names) {
    SCOPED_TRACE(n);
    const int index = Engine::SceneManager::GetBuildIndexByName(n);
    ASSERT_GE(index, 0) << "not in the build list";
    paths.insert(Engine::SceneManager::GetScenePathByBuildIndex(index));
  }
  EXPECT_EQ(paths.size(), names.size()) << "two entries play the same scene";
}

// Which side of the carpet (x = 0) a point lies on.
int Side(float x) { return x < -0.5f ? -1 : (x > 0.5f ? 1 : 0); }

// What makes two levels the same to a player: where the fans stand and what
// they are, where the carpet ends and how the barriers are cut.
std::string Layout() {
  std::multiset<std::string> parts;
  for (auto* f : Engine::FindObjectsOfType<Formation>()) {
    const auto p = f->transform()->position();
    std::string kinds;
    for (auto& c : f->crowdCharacters)
      if (c) kinds += c->sceneObject()->name.substr(0, 6);
    parts.insert("F" + std::to_string(std::lround(p.x * 10)) + "," +
                 std::to_string(std::lround(p.z)) + "," + std::to_string(f->members.size()));
  }
  for (auto* c : Engine::FindObjectsOfType<Engine::Collider>())
    if (c->sceneObject()->layer == kBarrierLayer) {
      const auto p = c->transform()->position();
      parts.insert("B" + std::to_string(std::lround(p.x * 10)) + "," +
                   std::to_string(std::lround(p.z * 10)));
    }
  std::string out;
  for (const auto& s : parts) out += s + ";";
  return out;
}

TEST(LevelList, EveryLevelHasTheStructureOfAPlayableLevel) {
  Engine::Runtime rt;
  const auto names = ShippedLevelList();
  ASSERT_FALSE(names.empty());
  std::set<std::string> layouts;
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    Engine::LogCapture cap;
    ASSERT_TRUE(Engine::SceneManager::LoadScene(name));
    rt.Frames(2);  // start-up: the car placed, formations filled, the mesh built

    auto* level = Engine::FindObjectOfType<Level>();
    auto* star = Engine::FindObjectOfType<StarController>();
    ASSERT_NE(level, nullptr);
    ASSERT_NE(star, nullptr);

    // The car drives towards decreasing x, or it never arrives.
    auto* car = star->carController.Get();
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(car->startingIntroPoint && car->endIntroPoint && car->passengerExit);
    EXPECT_GT(car->startingIntroPoint->position().x, car->endIntroPoint->position().x);
    EXPECT_LT(car->transform()->forward().x, -0.9f);
    EXPECT_GT(car->passengerExit->position().x, car->endIntroPoint->position().x);

    // Her trigger volume, and a finish line ahead of her starting point.
    bool trigger = false;
    for (auto* c : star->GetComponents<Engine::Collider>()) trigger = trigger || c->isTrigger;
    EXPECT_TRUE(trigger) << "the star gathers no fans without a trigger volume";
    ASSERT_TRUE(star->startingPoint && star->finishLine && star->finishLevelTransform);
    EXPECT_EQ(level->destinationTransform.Get(), star->finishLine.Get());
    const Engine::Vec3 start = star->startingPoint->position();
    const Engine::Vec3 finish = star->finishLine->position();
    EXPECT_GT(finish.z - start.z, 20.0f);
    EXPECT_NEAR(finish.x, start.x, 1e-3f) << "the bodyguard's rectangle is centred on x 0";
    EXPECT_GT(star->finishLevelTransform->position().z, finish.z);

    // Barriers on both sides, each with a climbable face on its outer side.
    int barrierSides[3] = {0, 0, 0};
    for (auto* c : Engine::FindObjectsOfType<Engine::Collider>()) {
      if (c->sceneObject()->layer != kBarrierLayer || c->isTrigger) continue;
      const float x = c->transform()->position().x;
      ++barrierSides[Side(x) + 1];
      bool face = false;
      for (auto* f : c->GetComponentsInChildren<Engine::Collider>(true))
        if (f->sceneObject()->layer == kClimbableLayer &&
            std::abs(f->transform()->position().x) > std::abs(x))
          face = true;
      EXPECT_TRUE(face) << "barrier at x " << x << ", z " << c->transform()->position().z
                        << " has no outer climbable face";
    }
    EXPECT_GT(barrierSides[0], 0) << "no barrier on the left";
    EXPECT_GT(barrierSides[2], 0) << "no barrier on the right";
    EXPECT_EQ(barrierSides[1], 0) << "a barrier stands on the carpet";

    // Fall zones on both sides, each throwing away from the carpet.
    int fallSides[3] = {0, 0, 0};
    for (auto* zone : Engine::FindObjectsOfType<FallCollider>()) {
      const auto p = zone->transform()->position();
      const int side = Side(p.x);
      ++fallSides[side + 1];
      auto* box = zone->GetComponentInChildren<Engine::BoxCollider>();
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(box->isTrigger);
      const Engine::Vec3 push =
          zone->isRight ? -zone->transform()->right() : zone->transform()->right();
      EXPECT_GT(push.x * static_cast<float>(side), 0.5f)
          << "zone at x " << p.x << " throws inwards";
      EXPECT_GT(zone->bumpForceMagnitude, 0.0f);
    }
    EXPECT_GT(fallSides[0], 0) << "no fall zone on the left";
    EXPECT_GT(fallSides[2], 0) << "no fall zone on the right";
    EXPECT_EQ(fallSides[1], 0);

    // Fans in formations, filled at start-up.
    const auto formations = Engine::FindObjectsOfType<Formation>();
    EXPECT_FALSE(formations.empty());
    for (auto* f : formations) {
      EXPECT_FALSE(f->members.empty()) << f->sceneObject()->name << " was not filled";
      for (std::size_t i = 0; i < f->members.size(); ++i)
        if (!f->crowdCharacters[i]) {
          auto m = f->members[i];
          printf("DBG %s %s member %zu pos=%f %f %f\n", name.c_str(),
                 f->sceneObject()->name.c_str(), i, m ? m->transform()->position().x : 0.f,
                 m ? m->transform()->position().y : 0.f, m ? m->transform()->position().z : 0.f);
        }
      for (auto& c : f->crowdCharacters)
        EXPECT_TRUE(c) << f->sceneObject()->name << " lost a fan before the level started";
    }

    // A walkable mesh under the whole walk, from her starting point to the final mark.
    const Engine::Vec3 mark = star->finishLevelTransform->position();
    for (float t = 0; t <= 1.0001f; t += 0.1f) {
      const Engine::Vec3 p = start + (mark - start) * t;
      Engine::NavMeshHit hit;
      EXPECT_TRUE(Engine::NavMesh::SamplePosition(p, hit, 0.3f, Engine::NavMesh::AllAreas))
          << "no walkable mesh at z " << p.z;
    }

    // The set around it: spectators, photographers and the colour setups.
    EXPECT_NE(Engine::FindObjectOfType<PublicSpawner>(), nullptr);
    EXPECT_FALSE(Engine::FindObjectsOfType<PhotographController>().empty());
    auto* colors = level->GetComponent<Korvane::Environment::ColorSettingsComponent>();
    ASSERT_NE(colors, nullptr);
    std::set<std::string> setups;
    for (const auto& s : colors->colors) setups.insert(s.name);
    EXPECT_TRUE(setups.count("CarpetTrim") && setups.count("FanShirts"));

    EXPECT_TRUE(layouts.insert(Layout()).second) << "the same layout as an earlier level";
    EXPECT_EQ(cap.Count(Engine::LogType::Error), 0u) << cap.Dump();
  }
}

}  // namespace
