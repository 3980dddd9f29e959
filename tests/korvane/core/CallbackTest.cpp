// Callbacks bound to engine objects: disarmed when the object is destroyed,
// with the same identity for unsubscribing as before.
#include <gtest/gtest.h>

#include "Z_External/KorvaneFramework/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"

namespace {

class Listener : public Engine::Component {
 public:
  int heard = 0;
  void Hear(int n) { heard += n; }
};

struct PlainListener {
  int heard = 0;
  void Hear(int n) { heard += n; }
};

TEST(BoundCallbacks, AnEngineTargetDisarmsOnDestructionAndStillUnsubscribes) {
  Engine::RuntimeOptions o;
  o.loadBuildList = false;
  Engine::Runtime rt(o);
  auto* listener = Engine::SceneObject::Create("Listener")->AddComponent<Listener>();
  PlainListener plain;
  Korvane::CallbackList<int> list;
  const auto bound = Korvane::Callback<int>::Bind(listener, &Listener::Hear);
  list += bound;
  list += Korvane::Callback<int>::Bind(&plain, &PlainListener::Hear);
  list.Invoke(2);
  EXPECT_EQ(listener->heard, 2);
  EXPECT_TRUE(bound);

  // Built anew for the same object and method, as an unsubscriber does.
  const auto again = Korvane::Callback<int>::Bind(listener, &Listener::Hear);

  Engine::DestroyImmediate(listener->sceneObject());
  EXPECT_FALSE(bound);
  EXPECT_FALSE(again);
  list.Invoke(3);  // must not reach the destroyed listener
  EXPECT_EQ(plain.heard, 5);
  EXPECT_EQ(again, bound);
  list -= again;
  EXPECT_EQ(list.Count(), 1u);
  // Targets that are not engine objects keep being called as bound.
  EXPECT_TRUE(Korvane::Callback<int>::Bind(&plain, &PlainListener::Hear));
}

}  // namespace
