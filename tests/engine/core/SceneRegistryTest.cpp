// The scene list on its own: handles are never reused, the keep scene is made
// once, and forgetting the active scene hands the role to the first loaded
// scene that is not the keep scene.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneRegistry.h"

namespace {

TEST(SceneRegistry, HandlesStayUniqueAfterASceneIsForgotten) {
  Engine::SceneRegistry r;
  const int a = r.Create("a", "", 0).handle;
  r.Erase(a);
  const int b = r.Create("b", "", 1).handle;
  EXPECT_NE(a, b);
  EXPECT_EQ(r.Find(a), nullptr);
  ASSERT_NE(r.Find(b), nullptr);
  EXPECT_EQ(r.Find(b)->name, "b");
}

TEST(SceneRegistry, KeepSceneIsMadeOnceAndLoaded) {
  Engine::SceneRegistry r;
  Engine::SceneData& keep = r.Keep();
  EXPECT_EQ(&r.Keep(), &keep);
  EXPECT_TRUE(keep.loaded);
  EXPECT_TRUE(keep.keepAcrossLoads);
  EXPECT_EQ(keep.name, "DontDestroyOnLoad");
  EXPECT_EQ(r.All().size(), 1u);
}

TEST(SceneRegistry, ForgettingTheActiveScenePicksTheNextLoadedOne) {
  struct Case {
    const char* what;
    bool otherLoaded;
    bool eraseActive;
    const char* expected;  // name of the active scene after, "" for none
  };
  const Case cases[] = {
      {"a loaded scene takes over", true, true, "other"},
      {"an unloaded scene does not", false, true, ""},
      {"forgetting another scene keeps the active one", true, false, "active"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::SceneRegistry r;
    r.Keep();  // never becomes the active scene
    Engine::SceneData& active = r.Create("active", "", 0);
    active.loaded = true;
    Engine::SceneData& other = r.Create("other", "", 1);
    other.loaded = c.otherLoaded;
    const int otherHandle = other.handle;
    r.SetActiveHandle(active.handle);
    r.Erase(c.eraseActive ? active.handle : otherHandle);
    const Engine::SceneData* now = r.Find(r.ActiveHandle());
    EXPECT_EQ(now ? now->name : std::string(), c.expected);
  }
}

}  // namespace
