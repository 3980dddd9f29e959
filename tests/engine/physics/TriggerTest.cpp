/*
 * Checks which enter, stay and exit messages trigger pairs send, to whom, and when a pair ends.
 * Each test places colliders around a zone, makes something move, switch off or vanish, and reads
 * the Recorder logs. Folded() is compared where the order of messages matters, and Count() where
 * their number does. A pair needs a body, a controller or a moved collider on one side, and its
 * state belongs to the two colliders, not to the components that listen.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsTestSupport.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"

using namespace Engine;
using PhysicsTest::Recorder;

namespace {

// A static trigger at z = 5; something comes from z = 0, passes through and
// leaves beyond z = 10, one fixed step at a time.
struct MoverCase {
  // Becomes the suffix of the test name.
  const char* name;
  std::function<void(SceneObject*)> setup;        // adds what makes the mover move
  std::function<void(SceneObject*, float)> step;  // moves it to z
};

class TriggerSequence : public ::testing::TestWithParam<MoverCase> {};

// Runs the same path for each kind of mover, so all of them must give the same sequence on both
// sides.
TEST_P(TriggerSequence, EnterStayExitOnBothSides) {
  Runtime rt;
  auto* zone = PhysicsTest::Box("Zone", Vec3(0, 0, 5), Vec3(2, 2, 2), true);
  auto* zoneLog = zone->AddComponent<Recorder>();
  auto* mover = PhysicsTest::Sphere("Mover", Vec3(0, 0, 0), 0.5f);
  GetParam().setup(mover);
  auto* moverLog = mover->AddComponent<Recorder>();
  // The step of 0.25 is exact in binary, so z reaches 10 without drift and the loop runs 41
  // frames.
  for (float z = 0; z <= 10.0f; z += 0.25f) {
    // Moved before the frame, so the step in that frame already sees the new position.
    GetParam().step(mover, z);
    rt.Frame(0.02f);
  }
  const std::vector<std::string> expectZone{"enter Mover", "stay Mover", "exit Mover"};
  const std::vector<std::string> expectMover{"enter Zone", "stay Zone", "exit Zone"};
  EXPECT_EQ(zoneLog->Folded(), expectZone);
  EXPECT_EQ(moverLog->Folded(), expectMover);
  EXPECT_EQ(zoneLog->Count("enter Mover"), 1);
  EXPECT_EQ(zoneLog->Count("exit Mover"), 1);
  // Inside for z in [3.5, 6.5]: about a dozen steps of stay.
  EXPECT_GE(zoneLog->Count("stay Mover"), 8);
}

// The last row has no body at all: moving its collider is enough to be reported. The dynamic row
// has an empty step because its velocity does the moving.
INSTANTIATE_TEST_SUITE_P(
    Movers, TriggerSequence,
    ::testing::Values(
        MoverCase{"KinematicBody",
                  [](SceneObject* o) { o->AddComponent<Rigidbody>()->isKinematic = true; },
                  [](SceneObject* o, float z) { o->transform()->SetPosition(Vec3(0, 0, z)); }},
        MoverCase{"KinematicMovePosition",
                  [](SceneObject* o) { o->AddComponent<Rigidbody>()->isKinematic = true; },
                  [](SceneObject* o, float z) {
                    o->GetComponent<Rigidbody>()->MovePosition(Vec3(0, 0, z));
                  }},
        MoverCase{"DynamicBody",
                  [](SceneObject* o) {
                    auto* rb = o->AddComponent<Rigidbody>();
                    rb->useGravity = false;
                    rb->SetVelocity(Vec3(0, 0, 12.5f));  // 0.25 per 0.02 s step
                  },
                  [](SceneObject*, float) {}},
        MoverCase{"MovedStaticCollider", [](SceneObject*) {},
                  [](SceneObject* o, float z) { o->transform()->SetPosition(Vec3(0, 0, z)); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A controller has no Rigidbody and is moved by Move, yet it must raise the same messages. Forty
// moves of 0.25 make 10 units, so passing 9.5 shows that the zone did not hold it back.
TEST(Trigger, CharacterControllerIsSeenByTriggers) {
  Runtime rt;
  auto* zone = PhysicsTest::Box("Zone", Vec3(0, 1, 5), Vec3(2, 2, 2), true);
  auto* zoneLog = zone->AddComponent<Recorder>();
  auto* mover = SceneObject::Create("Walker");
  mover->transform()->SetPosition(Vec3(0, 1, 0));
  auto* cc = mover->AddComponent<CharacterController>();
  cc->radius = 0.4f;
  // Centred at y = 1, the capsule spans 0.2 to 1.8 and so lies within the zone's height of 0 to 2.
  cc->height = 1.6f;
  for (int i = 0; i < 40; ++i) {
    cc->Move(Vec3(0, 0, 0.25f));
    rt.Frame(0.02f);
  }
  EXPECT_GT(mover->transform()->position().z, 9.5f) << "triggers must not block the mover";
  const std::vector<std::string> expect{"enter Walker", "stay Walker", "exit Walker"};
  EXPECT_EQ(zoneLog->Folded(), expect);
}

// All three overlap from the start, but none has a body and none is moved, so no pair may be
// reported, not even between two triggers.
TEST(Trigger, StaticCollidersThatNeverMovedReportNothing) {
  Runtime rt;
  auto* zone = PhysicsTest::Box("Zone", Vec3(0, 0, 0), Vec3(4, 4, 4), true);
  auto* zoneLog = zone->AddComponent<Recorder>();
  PhysicsTest::Sphere("Rock", Vec3(0, 0, 0), 0.5f);
  PhysicsTest::Sphere("OtherTrigger", Vec3(1, 0, 0), 0.5f, true);
  rt.Frames(10);
  EXPECT_TRUE(zoneLog->log.empty());
}

TEST(Trigger, IgnoredLayerPairReportsNothing) {
  Runtime rt;
  // Set before the colliders exist, so the pair is ignored from the first step.
  Physics::IgnoreLayerCollision(8, 10, true);
  auto* zone = PhysicsTest::Box("Zone", Vec3(0, 0, 0), Vec3(4, 4, 4), true, 10);
  auto* zoneLog = zone->AddComponent<Recorder>();
  auto* ghost = PhysicsTest::Sphere("Ghost", Vec3(0, 0, 0), 0.5f, false, 8);
  ghost->AddComponent<Rigidbody>()->isKinematic = true;
  // The control: it sits in the same place on a layer that is not ignored, so silence for Ghost
  // cannot come from a zone that reports nothing.
  auto* seen = PhysicsTest::Sphere("Seen", Vec3(0, 0, 0), 0.5f, false, 0);
  seen->AddComponent<Rigidbody>()->isKinematic = true;
  rt.Frames(5);
  EXPECT_EQ(zoneLog->Count("enter Ghost"), 0);
  EXPECT_EQ(zoneLog->Count("enter Seen"), 1);
}

// Being disabled silences a listener but does not hold back the pair. The late listener therefore
// hears stay first and gets no enter made up for it.
TEST(Trigger, DisabledComponentHearsNothingWhileOthersDo) {
  Runtime rt;
  auto* zone = PhysicsTest::Box("Zone", Vec3(0, 0, 0), Vec3(4, 4, 4), true);
  auto* deaf = zone->AddComponent<Recorder>();
  auto* hearing = zone->AddComponent<Recorder>();
  deaf->SetEnabled(false);
  auto* mover = PhysicsTest::Sphere("Mover", Vec3(0, 0, 0), 0.5f);
  mover->AddComponent<Rigidbody>()->isKinematic = true;
  rt.Frames(5);
  EXPECT_TRUE(deaf->log.empty());
  EXPECT_EQ(hearing->Count("enter Mover"), 1);
  deaf->SetEnabled(true);
  rt.Frame(0.02f);
  EXPECT_EQ(deaf->Folded(), std::vector<std::string>{"stay Mover"});
}

// Switching off a collider counts as leaving, and switching it on again in the same place starts a
// new pair.
TEST(Trigger, DisablingOneSideEndsThePairWithExit) {
  Runtime rt;
  auto* zone = PhysicsTest::Box("Zone", Vec3(0, 0, 0), Vec3(4, 4, 4), true);
  auto* zoneLog = zone->AddComponent<Recorder>();
  auto* mover = PhysicsTest::Sphere("Mover", Vec3(0, 0, 0), 0.5f);
  mover->AddComponent<Rigidbody>()->isKinematic = true;
  rt.Frames(3);
  mover->GetComponent<SphereCollider>()->SetEnabled(false);
  rt.Frames(3);
  EXPECT_EQ(zoneLog->Folded(),
            (std::vector<std::string>{"enter Mover", "stay Mover", "exit Mover"}));
  // Cleared so that the last check sees only what follows the second enable.
  zoneLog->log.clear();
  mover->GetComponent<SphereCollider>()->SetEnabled(true);
  rt.Frame(0.02f);
  EXPECT_EQ(zoneLog->Folded(), std::vector<std::string>{"enter Mover"});
}

// Unlike disabling, destroying the other side sends no exit. Code that counts objects inside a
// zone by enter and exit must allow for this.
TEST(Trigger, DestroyedSideEndsThePairSilently) {
  Runtime rt;
  auto* zone = PhysicsTest::Box("Zone", Vec3(0, 0, 0), Vec3(4, 4, 4), true);
  auto* zoneLog = zone->AddComponent<Recorder>();
  auto* mover = PhysicsTest::Sphere("Mover", Vec3(0, 0, 0), 0.5f);
  mover->AddComponent<Rigidbody>()->isKinematic = true;
  rt.Frames(3);
  Destroy(mover);
  rt.Frames(3);
  EXPECT_EQ(zoneLog->Count("exit Mover"), 0);
  EXPECT_EQ(zoneLog->Count("enter Mover"), 1);
}

// Messages reach the collider's object and the object of the body it belongs to.
TEST(Trigger, ChildColliderOfABodyReportsToTheBodyObjectToo) {
  Runtime rt;
  PhysicsTest::Box("Zone", Vec3(0, 0, 0), Vec3(4, 4, 4), true);
  auto* root = SceneObject::Create("Root");
  root->AddComponent<Rigidbody>()->isKinematic = true;
  auto* rootLog = root->AddComponent<Recorder>();
  // The hand has only a collider; its body is found on the parent, so one overlap reaches both
  // logs.
  auto* hand = PhysicsTest::Sphere("Hand", Vec3(0, 0, 0), 0.3f);
  hand->transform()->SetParent(root->transform());
  auto* handLog = hand->AddComponent<Recorder>();
  rt.Frames(3);
  EXPECT_EQ(rootLog->Count("enter Zone"), 1);
  EXPECT_EQ(handLog->Count("enter Zone"), 1);
  EXPECT_EQ(hand->GetComponent<SphereCollider>()->attachedRigidbody(),
            root->GetComponent<Rigidbody>());
}

// Destroys the visitor from inside the message, while the step's events are still being handed
// out.
class DestroyOnEnter : public Component {
 public:
  bool immediate = false;
  int entered = 0;
  void OnTriggerEnter(Collider* other) override {
    // Counted before anything is destroyed, and also for colliders without a body.
    ++entered;
    // Null for a collider that belongs to no body; such a collider is counted and left alone.
    if (Rigidbody* rb = other->attachedRigidbody()) {
      // The two ways differ in reach as well as in time: the immediate one removes the whole
      // object at once, the other removes only the body, later.
      if (immediate)
        DestroyImmediate(rb->sceneObject());
      else
        Destroy(rb);
    }
  }
};

class DestroyInsideEnter : public ::testing::TestWithParam<bool> {};

// Three fans overlap the zone at once, so destroying one happens while messages for the others may
// still be due.
TEST_P(DestroyInsideEnter, IsSafe) {
  Runtime rt;
  auto* zone = PhysicsTest::Box("Zone", Vec3(0, 0, 0), Vec3(4, 4, 4), true);
  auto* killer = zone->AddComponent<DestroyOnEnter>();
  killer->immediate = GetParam();
  auto* zoneLog = zone->AddComponent<Recorder>();
  std::vector<SceneObject*> fans;
  for (int i = 0; i < 3; ++i) {
    // The centres are at x = -0.5, 0 and 0.5, all well inside the zone.
    auto* fan = PhysicsTest::Sphere("Fan", Vec3(float(i) * 0.5f - 0.5f, 0, 0), 0.3f);
    auto* rb = fan->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    fan->AddComponent<Recorder>();
  }
  rt.Frames(10);
  // Exactly three: no fan is missed because another was destroyed, and none enters again after
  // losing its body.
  EXPECT_EQ(killer->entered, 3);
  // Destroying the body leaves the collider as scenery inside the zone; destroying the object
  // removes it.
  if (GetParam()) {
    // In immediate mode each fan is gone within its own enter, so it never lives to a stay.
    EXPECT_EQ(zoneLog->Count("stay Fan"), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, DestroyInsideEnter, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Immediate" : "EndOfFrame"; });

}  // namespace
