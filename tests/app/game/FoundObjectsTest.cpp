// What the built-in player and the session keep between frames answers as a
// scene-wide search would, frame after frame: in the same order, with the
// objects attached since, without the destroyed, by activation as it stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/bodyguard/FoundObjects.h"
#include "engine/core/Find.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/TypeRegistration.h"

namespace {

class Watched : public Engine::Component {};
ENGINE_REGISTER_TYPE(Watched, "FoundObjectsTestWatched") {}

Watched* Make(const std::string& name) {
  return Engine::SceneObject::Create(name)->AddComponent<Watched>();
}

class FoundObjectsTest : public ::testing::Test {
 protected:
  // Both looks and the search, active-only and with the inactive.
  void ExpectAsSearch() {
    for (bool inactive : {false, true}) {
      SCOPED_TRACE(inactive ? "with inactive" : "active only");
      EXPECT_EQ(found.All(inactive), Engine::FindObjectsOfType<Watched>(inactive));
      EXPECT_EQ(found.First(inactive), Engine::FindObjectOfType<Watched>(inactive));
    }
  }

  Engine::Runtime rt;
  App::FoundObjects<Watched> found;
};

TEST_F(FoundObjectsTest, AnswersAsTheSearchThroughChanges) {
  ExpectAsSearch();  // nothing there
  Watched* a = Make("a");
  ExpectAsSearch();
  Watched* b = Make("b");
  Make("c");
  ExpectAsSearch();
  EXPECT_EQ(found.All().size(), 3u);

  b->sceneObject()->SetActive(false);
  ExpectAsSearch();
  EXPECT_EQ(found.All(), (std::vector<Watched*>{a, found.All(true)[2]}));

  // A copy attached later, as a spawner makes fans.
  Engine::Instantiate(a->sceneObject());
  ExpectAsSearch();
  EXPECT_EQ(found.All(true).size(), 4u);

  // The first one gone, by the end of a frame and at once.
  Engine::Destroy(a->sceneObject());
  rt.Frame();
  ExpectAsSearch();
  Engine::DestroyImmediate(found.All(true).back()->sceneObject());
  ExpectAsSearch();
  EXPECT_EQ(found.All(true).size(), 2u);

  b->sceneObject()->SetActive(true);
  ExpectAsSearch();
  EXPECT_EQ(found.First(), b);
}

TEST_F(FoundObjectsTest, AnObjectWithoutTheTypeAttachedLaterChangesNothing) {
  Make("a");
  ExpectAsSearch();
  Engine::SceneObject::Create("plain");
  ExpectAsSearch();
  Engine::DestroyImmediate(Engine::SceneObject::Find("plain"));
  ExpectAsSearch();
}

}  // namespace
