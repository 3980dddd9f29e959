/*
 * Checks when a cached lookup runs its finder again, by counting the calls. An empty result isn't
 * stored, so the next read retries, while a found one is returned from then on, even after the
 * object was destroyed. Var and Get share the one stored value.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Z_External/KorvaneFramework/utils/CachedVariable.h"
#include "engine/core/Component.h"
#include "engine/core/Find.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"

using Korvane::Utils::CachedVariable;

namespace {

class Guard : public Engine::Component {};

struct CachedVariableFixture : ::testing::Test {
  Engine::Runtime rt;
  int calls = 0;
  // Captures the fixture, so each run of the finder shows up in calls.
  CachedVariable<Guard> cached{[this]() -> Engine::Ref<Guard> {
    ++calls;
    return Engine::FindObjectOfType<Guard>();
  }};
};

TEST_F(CachedVariableFixture, NoneIsNotCachedSoTheNextReadRetries) {
  EXPECT_FALSE(cached.Var());
  EXPECT_FALSE(cached.Get());
  EXPECT_EQ(calls, 2);
  auto* guard = Engine::SceneObject::Create("Guard")->AddComponent<Guard>();
  EXPECT_EQ(cached.Var().Get(), guard);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(cached.Get().Get(), guard);
  EXPECT_EQ(calls, 3);
}

TEST_F(CachedVariableFixture, DestroyedObjectIsStillWhatIsReturned) {
  auto* first = Engine::SceneObject::Create("First");
  first->AddComponent<Guard>();
  ASSERT_TRUE(cached.Var());
  Engine::DestroyImmediate(first);
  // A second guard exists, but the cache keeps answering with the destroyed one.
  Engine::SceneObject::Create("Second")->AddComponent<Guard>();
  EXPECT_TRUE(cached.Var().IsDestroyed());
  // The destroyed reference tests as false, like an empty one, yet it isn't looked up again: calls
  // stays at 1.
  EXPECT_FALSE(cached.Var());
  EXPECT_EQ(calls, 1);
}

TEST(CachedVariable, PlainValuesUseTheirOwnNoneTest) {
  int calls = 0;
  CachedVariable<std::shared_ptr<int>> cached([&] {
    ++calls;
    // Null on the first call and a pointer to 2 on the second. A third call would give 3, so
    // reading 2 twice shows that the value was kept.
    return calls < 2 ? nullptr : std::make_shared<int>(calls);
  });
  EXPECT_EQ(cached.Var(), nullptr);
  EXPECT_EQ(*cached.Var(), 2);
  EXPECT_EQ(*cached.Var(), 2);
  EXPECT_EQ(calls, 2);
}

}  // namespace
