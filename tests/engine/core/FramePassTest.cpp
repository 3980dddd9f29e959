// The per-frame passes visit only components whose type has the message, so
// whether a type "has" it, and what happens when the list changes during a
// pass, must stay exactly as when every component was visited.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"

namespace {

std::vector<std::string> gJournal;

class NoMessages : public Engine::Component {};

class UpdatesInBase : public Engine::Component {
 public:
  void Update() override { gJournal.push_back("base.Update"); }
};
// Inherits Update without declaring it.
class InheritsUpdate : public UpdatesInBase {};

class PrivateMessages : public Engine::Component {
 private:
  void FixedUpdate() override { gJournal.push_back("private.FixedUpdate"); }
  void LateUpdate() override { gJournal.push_back("private.LateUpdate"); }
};

// Runs a hook from its Update, then notes the Update.
class Actor : public Engine::Component {
 public:
  std::string label = "actor";
  std::function<void()> onUpdate;
  void Start() override { gJournal.push_back(label + ".Start"); }
  void Update() override {
    if (onUpdate) std::exchange(onUpdate, nullptr)();
    gJournal.push_back(label + ".Update");
  }
};
class EarlyActor : public Actor {};
class LateActor : public Actor {};

class FramePass : public ::testing::Test {
 protected:
  void SetUp() override {
    gJournal.clear();
    Engine::SetExecutionOrder<EarlyActor>(-5);
    Engine::SetExecutionOrder<LateActor>(5);
  }
  void TearDown() override {
    Engine::SetExecutionOrder<EarlyActor>(0);
    Engine::SetExecutionOrder<LateActor>(0);
  }
  std::vector<std::string> Take() { return std::exchange(gJournal, {}); }

  Engine::Runtime rt;
};

using Strings = std::vector<std::string>;

TEST(FrameMessagesOf, FindsWhatATypeDeclaresAnywhereBelowComponent) {
  using namespace Engine::FrameMessages;
  EXPECT_EQ(Of<NoMessages>(), 0u);
  EXPECT_EQ(Of<UpdatesInBase>(), kUpdate);
  EXPECT_EQ(Of<InheritsUpdate>(), kUpdate);
  // A private override cannot be named from outside: it counts as declared.
  EXPECT_EQ(Of<PrivateMessages>() & (kFixedUpdate | kLateUpdate), kFixedUpdate | kLateUpdate);
  EXPECT_EQ(Of<Engine::Component>(), 0u);
}

TEST_F(FramePass, InheritedAndPrivateMessagesAreDelivered) {
  auto* o = Engine::SceneObject::Create("o");
  o->AddComponent<NoMessages>();
  o->AddComponent<InheritsUpdate>();
  o->AddComponent<PrivateMessages>();
  rt.Frame(0.02f);  // one fixed step
  EXPECT_EQ(Take(), (Strings{"private.FixedUpdate", "base.Update", "private.LateUpdate"}));
}

TEST_F(FramePass, ComponentAddedDuringUpdateStartsNextFrameInExecutionOrder) {
  auto* o = Engine::SceneObject::Create("o");
  auto* a = o->AddComponent<Actor>();
  rt.Frame();
  Take();
  a->onUpdate = [o] {
    o->AddComponent<EarlyActor>()->label = "early";
    o->AddComponent<LateActor>()->label = "late";
  };
  rt.Frame();
  EXPECT_EQ(Take(), (Strings{"actor.Update"}));
  rt.Frame();
  EXPECT_EQ(Take(),
            (Strings{"early.Start", "late.Start", "early.Update", "actor.Update", "late.Update"}));
}

TEST_F(FramePass, EnablingOrDestroyingALaterComponentCountsInTheSamePass) {
  auto* o = Engine::SceneObject::Create("o");
  auto* first = o->AddComponent<EarlyActor>();
  first->label = "first";
  auto* second = o->AddComponent<Actor>();
  second->label = "second";
  auto* third = o->AddComponent<LateActor>();
  third->label = "third";
  rt.Frame();
  second->SetEnabled(false);
  Take();

  first->onUpdate = [&] {
    second->SetEnabled(true);
    Engine::Destroy(third);
  };
  rt.Frame();
  // Destroy takes effect at the end of the frame: the third still updates.
  EXPECT_EQ(Take(), (Strings{"first.Update", "second.Update", "third.Update"}));
  first->onUpdate = [&] { second->SetEnabled(false); };
  rt.Frame();
  EXPECT_EQ(Take(), (Strings{"first.Update"}));
}

TEST_F(FramePass, ImmediateDestroyDuringUpdateSkipsTheDestroyed) {
  auto* o = Engine::SceneObject::Create("o");
  auto* first = o->AddComponent<EarlyActor>();
  first->label = "first";
  auto* victim = Engine::SceneObject::Create("victim");
  victim->AddComponent<Actor>()->label = "victim";
  rt.Frame();
  Take();
  first->onUpdate = [victim] { Engine::DestroyImmediate(victim); };
  rt.Frame();
  EXPECT_EQ(Take(), (Strings{"first.Update"}));
  rt.Frames(2);
  EXPECT_EQ(Take(), (Strings{"first.Update", "first.Update"}));
}

}  // namespace
