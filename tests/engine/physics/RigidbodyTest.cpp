/*
 * Checks how bodies answer to forces, gravity, constraints, contacts and moved transforms by
 * stepping a real runtime and reading velocities, positions and logged messages. Each test first
 * makes a Runtime and then its objects, sets body fields or applies forces, advances frames, and
 * compares the result with a hand-worked number. Frame(kStep) is used where the count of steps
 * matters, and Frames(n) where elapsed time is enough. Recorder components log the collision
 * messages that their object receives. Layer settings are static state in Physics, so they are set
 * after the Runtime exists.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"

using namespace Engine;
using PhysicsTest::Recorder;

namespace {

// Seconds advanced per frame where a test counts steps; 50 such frames make one second. The
// expected values below are worked out on the basis that a frame of this length runs one fixed
// step.
constexpr float kStep = 0.02f;

// Turns off gravity and angular drag so that velocity changes only through what the test applies.
// The default mass of 2 keeps mass-dependent results apart from mass-independent ones: a push of
// 10 gives 5 as an impulse but 10 as a velocity change. A runtime must already exist when this is
// called.
Rigidbody* FloatingBall(const char* name = "Ball", float mass = 2.0f) {
  auto* o = PhysicsTest::Sphere(name, Vec3(0, 10, 0), 0.5f);
  auto* rb = o->AddComponent<Rigidbody>();
  rb->mass = mass;
  rb->useGravity = false;
  rb->angularDrag = 0;
  return rb;
}

// Pushes every fixed step, as game code does from FixedUpdate.
class Pusher : public Component {
 public:
  // Must be set before the first step, because FixedUpdate uses it without a null check.
  Rigidbody* rb = nullptr;
  Vec3 force{0};
  ForceMode mode = ForceMode::Force;
  void FixedUpdate() override { rb->AddForce(force, mode); }
};

// One row of the force table: how the push is applied, for how many steps, and the speed it must
// leave.
struct ForceCase {
  const char* name;
  ForceMode mode;
  // True pushes from a Pusher in each fixed step; false makes a single AddForce call before the
  // first frame.
  bool everyStep;
  int steps;
  float expectedSpeed;  // along x, mass 2, force 10
};

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

// Applies the same push of 10 along x in each mode, so the rows differ only in how mode, mass and
// step length enter the result.
TEST_P(ForceModes, VelocityAfterSteps) {
  const ForceCase& c = GetParam();
  Runtime rt;
  Rigidbody* rb = FloatingBall();
  if (c.everyStep) {
    auto* p = rb->sceneObject()->AddComponent<Pusher>();
    p->rb = rb;
    p->force = Vec3(10, 0, 0);
    p->mode = c.mode;
  } else {
    // Called before any frame has run, so the force has to wait for the first step rather than be
    // lost.
    rb->AddForce(Vec3(10, 0, 0), c.mode);
  }
  for (int i = 0; i < c.steps; ++i) rt.Frame(kStep);
  EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-3f);
  // With gravity off nothing may leak into y, whatever the mode.
  EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-5f);
}

// With mass 2 and a step of 0.02, a force applied once leaves 10 / 2 * 0.02 = 0.1 however many
// steps follow, and ten pushes leave 1.0. Acceleration leaves out the mass, so ten pushes leave
// 2.0. The case names become part of the test names, so they must be unique and hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, ForceModes,
    ::testing::Values(
        // An impulse changes the velocity once, by J / m.
        ForceCase{"ImpulseOneStep", ForceMode::Impulse, false, 1, 5.0f},
        ForceCase{"ImpulseKeepsSpeed", ForceMode::Impulse, false, 10, 5.0f},
        ForceCase{"VelocityChange", ForceMode::VelocityChange, false, 3, 10.0f},
        // A continuous force gives F / m * dt per step for as long as it is applied.
        ForceCase{"ForceOnceIsOneStep", ForceMode::Force, false, 5, 10.0f / 2 * kStep},
        ForceCase{"ForceEveryStep", ForceMode::Force, true, 10, 10.0f / 2 * kStep * 10},
        ForceCase{"AccelerationEveryStep", ForceMode::Acceleration, true, 10, 10.0f * kStep * 10}),
    [](const auto& info) { return std::string(info.param.name); });

// Pins the rule that a force changes the readable velocity in the step, not in the call. Game code
// that reads velocity right after AddForce still sees the old value.
TEST(Rigidbody, VelocityReadsTheSameUntilTheNextStep) {
  Runtime rt;
  Rigidbody* rb = FloatingBall();
  rt.Frame(kStep);
  rb->AddForce(Vec3(0, 0, 4), ForceMode::Impulse);
  // An exact comparison is right here: nothing has touched the velocity yet.
  EXPECT_EQ(rb->velocity(), Vec3(0));
  rt.Frame(kStep);
  // The impulse of 4 on a mass of 2 now shows as 2.
  EXPECT_NEAR(rb->velocity().z, 2.0f, 1e-4f);
}

// Follows both directions of the transform link: the simulation writes a dynamic body's result
// into its transform, while a kinematic body takes its place from the transform.
TEST(Rigidbody, DynamicFallsAndWritesBackKinematicFollowsItsTransform) {
  Runtime rt;
  auto* dyn = PhysicsTest::Sphere("Dynamic", Vec3(0, 10, 0), 0.5f)->AddComponent<Rigidbody>();
  // Five units to the side, so the two spheres never touch and the upward ray below meets only
  // this one.
  auto* kin = PhysicsTest::Sphere("Kinematic", Vec3(5, 10, 0), 0.5f)->AddComponent<Rigidbody>();
  kin->isKinematic = true;
  for (int i = 0; i < 50; ++i) rt.Frame(kStep);  // one second
  // The exact fall is 4.905. Adding velocity before position in 50 steps gives 9.81 * 0.0004 *
  // 1275, about 5.003, so the tolerance of 0.15 leaves room for the error of stepping.
  EXPECT_NEAR(dyn->transform()->position().y, 10.0f - 0.5f * 9.81f, 0.15f);
  EXPECT_NEAR(dyn->velocity().y, -9.81f, 0.05f);
  EXPECT_EQ(kin->transform()->position(), Vec3(5, 10, 0));
  // Moving the kinematic body's transform moves the body; queries see it.
  kin->transform()->SetPosition(Vec3(5, 20, 0));
  rt.Frame(kStep);
  EXPECT_EQ(kin->transform()->position(), Vec3(5, 20, 0));
  RaycastHit hit;
  // The ray climbs from y = 0 to the underside of a sphere of radius 0.5 centred at 20, hence
  // 19.5. A body left at its old height of 10 would give 9.5.
  ASSERT_TRUE(Physics::Raycast(Vec3(5, 0, 0), Vec3(0, 1, 0), hit, 100.0f));
  EXPECT_EQ(hit.rigidbody, kin);
  EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
  // Teleporting a dynamic body through its transform is kept.
  dyn->transform()->SetPosition(Vec3(0, 50, 0));
  rt.Frame(kStep);
  // The body may still fall at about 10 units per second, which is 0.2 in one step, so the bound
  // of 49 tells a kept teleport from a return to the old height near 5.
  EXPECT_GT(dyn->transform()->position().y, 49.0f);
}

// Motion given to a kinematic body through its transform must not turn into momentum when the body
// becomes dynamic.
TEST(Rigidbody, SwitchingKinematicOffLetsItFallFromRest) {
  Runtime rt;
  auto* rb = PhysicsTest::Sphere("Part", Vec3(0, 10, 0), 0.5f)->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  for (int i = 0; i < 10; ++i) {
    // One unit per step is 50 units per second, so any speed carried over would stand out clearly
    // in the z check.
    rb->transform()->SetPosition(Vec3(0, 10, float(i)));  // animated along z
    rt.Frame(kStep);
  }
  rb->isKinematic = false;
  rt.Frame(kStep);
  EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-4f);
  // Gravity has acted for the one step since the switch, so the body is dynamic again.
  EXPECT_LT(rb->velocity().y, 0.0f);
  // Switched back before the impulse, with no frame between, so the flag must already count when
  // the next step runs.
  rb->isKinematic = true;
  rb->AddForce(Vec3(100, 0, 0), ForceMode::Impulse);
  const Vec3 before = rb->transform()->position();
  rt.Frames(5);
  EXPECT_EQ(rb->transform()->position(), before) << "kinematic bodies ignore forces";
}

// A set of constraints and the axes that remain free under it.
struct FreezeCase {
  const char* name;
  RigidbodyConstraints constraints;
  Vec3 moves;  // 1 for axes that may move under gravity plus a push along x and z
};

class Freeze : public ::testing::TestWithParam<FreezeCase> {};

// Twenty frames are about a third of a second: a speed of 3 covers about 1 unit and gravity about
// 0.5, both well past the 0.1 that a free axis must exceed. A frozen axis must hold to 1e-4
// although it was given a velocity or is pulled by gravity.
TEST_P(Freeze, FrozenAxesStay) {
  Runtime rt;
  auto* rb = PhysicsTest::Sphere("Ball", Vec3(0, 10, 0), 0.5f)->AddComponent<Rigidbody>();
  rb->constraints = GetParam().constraints;
  rb->SetVelocity(Vec3(3, 0, 3));
  rb->AddTorque(Vec3(0, 5, 0), ForceMode::VelocityChange);
  rt.Frames(20);
  const Vec3 p = rb->transform()->position();
  const Vec3 start(0, 10, 0);
  // Checks the axes one by one, so a failure names the axis that drifted or stuck.
  for (int axis = 0; axis < 3; ++axis) {
    if (GetParam().moves[axis] > 0)
      EXPECT_GT(std::abs(p[axis] - start[axis]), 0.1f) << "axis " << axis;
    else
      EXPECT_NEAR(p[axis], start[axis], 1e-4f) << "axis " << axis;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Freeze,
    ::testing::Values(FreezeCase{"None", RigidbodyConstraints::None, Vec3(1, 1, 1)},
                      FreezeCase{"Y", RigidbodyConstraints::FreezePositionY, Vec3(1, 0, 1)},
                      FreezeCase{"XZ",
                                 RigidbodyConstraints::FreezePositionX |
                                     RigidbodyConstraints::FreezePositionZ,
                                 Vec3(0, 1, 0)},
                      FreezeCase{"All", RigidbodyConstraints::FreezeAll, Vec3(0, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// Tries to turn the crate in two ways, by a pure torque and by a push away from its centre, and
// expects neither to rotate it.
TEST(Rigidbody, FrozenRotationDoesNotTurn) {
  Runtime rt;
  auto* rb = PhysicsTest::Box("Crate", Vec3(0, 10, 0), Vec3(1))->AddComponent<Rigidbody>();
  rb->useGravity = false;
  rb->constraints = RigidbodyConstraints::FreezeRotation;
  rb->AddTorque(Vec3(0, 10, 0), ForceMode::Impulse);
  // The point lies one unit to the side of the centre at (0, 10, 0), so without the constraint
  // this push would also spin the crate about y.
  rb->AddForceAtPosition(Vec3(0, 0, 10), Vec3(1, 10, 0), ForceMode::Impulse);
  rt.Frames(10);
  EXPECT_NEAR(glm::angle(rb->transform()->rotation()), 0.0f, 1e-4f);
  EXPECT_GT(rb->velocity().z, 1.0f) << "the push at a point still moves it";
}

// The arm (1, 0, 0) crossed with the push (0, 0, 100) gives a torque of (0, -100, 0), which sets
// the expected sign. The impulse is far more than a speed of 3 needs, so the cap decides the
// length.
TEST(Rigidbody, ForceAtPositionTurnsAndAngularSpeedIsCapped) {
  Runtime rt;
  auto* rb = PhysicsTest::Box("Crate", Vec3(0, 10, 0), Vec3(1))->AddComponent<Rigidbody>();
  rb->useGravity = false;
  // With no drag the spin stays at the cap over the three frames instead of sinking below it.
  rb->angularDrag = 0;
  rb->maxAngularVelocity = 3.0f;
  rb->AddForceAtPosition(Vec3(0, 0, 100), Vec3(1, 10, 0), ForceMode::Impulse);
  rt.Frames(3);
  EXPECT_NEAR(glm::length(rb->angularVelocity()), 3.0f, 1e-3f);
  EXPECT_LT(rb->angularVelocity().y, 0.0f) << "a push on +x towards +z turns about -y";
}

// Drag divides the velocity by 1 + drag * dt: 10 / 1.1 is about 9.091. Multiplying by 1 - drag *
// dt would give 9.0, which the tolerance of 1e-3 rejects.
TEST(Rigidbody, DragSlowsDown) {
  Runtime rt;
  Rigidbody* rb = FloatingBall();
  rb->drag = 5.0f;
  rb->SetVelocity(Vec3(10, 0, 0));
  rt.Frame(kStep);
  EXPECT_NEAR(rb->velocity().x, 10.0f / (1 + 5.0f * kStep), 1e-3f);
}

// The ground's top face is at y = 0, so the ball's centre falls from 2 to 0.5 in about 0.55 s and
// then rests for the remainder of the two seconds. The long rest is what shows that a lasting
// contact is reported as entered once.
TEST(Rigidbody, CollisionEnterOnceWithContacts) {
  Runtime rt;
  auto* ground = PhysicsTest::Box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  auto* groundLog = ground->AddComponent<Recorder>();
  auto* ball = PhysicsTest::Sphere("Ball", Vec3(0, 2, 0), 0.5f);
  ball->AddComponent<Rigidbody>();
  auto* ballLog = ball->AddComponent<Recorder>();
  rt.Frames(120);
  // Asserted rather than expected, because front() below needs an entry.
  ASSERT_EQ(ballLog->Count("collision Ground"), 1);
  EXPECT_EQ(groundLog->Count("collision Ball"), 1);
  const Collision& c = ballLog->collisions.front();
  EXPECT_EQ(c.collider, ground->GetComponent<BoxCollider>());
  // The ground has a collider but no Rigidbody, so the ball's message carries a null body.
  EXPECT_EQ(c.rigidbody, nullptr);
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.1f);
  EXPECT_GT(c.contacts[0].normal.y, 0.9f) << "normal points from the ground to the ball";
  // A fall of 1.5 units ends at about 5.4 units per second. The sign is the other side's velocity
  // minus one's own, 0 - (-5.4), so it is positive for the falling ball.
  EXPECT_GT(c.relativeVelocity.y, 4.0f) << "fell about 1.5 units";
  const Collision& g = groundLog->collisions.front();
  EXPECT_EQ(g.rigidbody, ball->GetComponent<Rigidbody>());
  // The same contact seen from the ground has its normal turned round.
  EXPECT_LT(g.contacts[0].normal.y, -0.9f);
  // It rests on the ground instead of falling through.
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
}

// The last argument of the helpers is the layer. In one second the ball falls about 4.9 units from
// y = 2, so it ends well below the ground's underside at y = -1.
TEST(Rigidbody, IgnoredLayersPassThrough) {
  Runtime rt;
  Physics::IgnoreLayerCollision(3, 4);
  PhysicsTest::Box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20), false, 3);
  auto* ball = PhysicsTest::Sphere("Ball", Vec3(0, 2, 0), 0.5f, false, 4);
  ball->AddComponent<Rigidbody>();
  rt.Frames(60);
  EXPECT_LT(ball->transform()->position().y, -1.0f);
}

// The child has a collider but no body of its own, so it must follow the root through the
// hierarchy.
TEST(Rigidbody, ChildOfADynamicBodyMovesWithIt) {
  Runtime rt;
  auto* root = PhysicsTest::Sphere("Root", Vec3(0, 10, 0), 0.5f);
  auto* rb = root->AddComponent<Rigidbody>();
  rb->useGravity = false;
  auto* child = PhysicsTest::Box("Child", Vec3(2, 10, 0), Vec3(0.5f));
  // Parenting keeps the world position, which is why x is still expected to be 2 and not changed
  // by the root's place.
  child->transform()->SetParent(root->transform());
  rb->SetVelocity(Vec3(0, 0, 5));
  rt.Frames(30);
  EXPECT_NEAR(child->transform()->position().x, 2.0f, 1e-3f);
  EXPECT_NEAR(child->transform()->position().z, root->transform()->position().z, 1e-4f);
  // Guards the check above: two objects that both stood still would also have equal z.
  EXPECT_GT(root->transform()->position().z, 1.0f);
}

// A kinematic parent moved by MovePosition during the step carries the body
// below it, which the step must place too (it had not moved when the step
// began), so that queries after the step find it where it now is.
TEST(Rigidbody, MovePositionOfAParentCarriesTheBodyBelowIt) {
  Runtime rt;
  auto* parent = SceneObject::Create("Parent");
  parent->AddComponent<Rigidbody>()->isKinematic = true;
  // A cube of size 2 centred at z = 10 has its near face at z = 9, which is the distance the ray
  // must report later.
  auto* child = PhysicsTest::Box("Child", Vec3(0, 0, 10), Vec3(2));
  child->transform()->SetParent(parent->transform());
  child->AddComponent<Rigidbody>()->isKinematic = true;
  // Settles both bodies at their starting places, so the next step begins with the child not yet
  // moved.
  rt.Frame(kStep);
  parent->GetComponent<Rigidbody>()->MovePosition(Vec3(20, 0, 0));
  rt.Frame(kStep);
  // Asserted first, so that a failing ray below points to the body's place in queries and not to
  // the transform.
  ASSERT_NEAR(child->transform()->position().x, 20.0f, 1e-4f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(20, 0, 0), Vec3(0, 0, 1), hit, 100.0f));
  EXPECT_EQ(hit.collider->sceneObject(), child);
  EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
  // The old place must be empty as well, or the child would be found in two places.
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit, 100.0f));
}

// A sleeping body is left out of the motion, so its height is compared exactly, not within a
// tolerance.
TEST(Rigidbody, SleepAndWake) {
  Runtime rt;
  auto* rb = PhysicsTest::Sphere("Ball", Vec3(0, 10, 0), 0.5f)->AddComponent<Rigidbody>();
  rt.Frame(kStep);
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  const float y = rb->transform()->position().y;
  rt.Frames(10);
  EXPECT_EQ(rb->transform()->position().y, y);
  // Ten more frames must now show a fall, which also proves that gravity was on while the body
  // slept.
  rb->WakeUp();
  rt.Frames(10);
  EXPECT_LT(rb->transform()->position().y, y);
}

}  // namespace

namespace {

// The pusher's half size and the ball's radius add up to 1, so they meet when the pusher reaches z
// = 1, at i = 20. At i = 40 the pusher's front face is at 2.5, so the ball must have been carried
// past that.
TEST(Rigidbody, KinematicMoverPushesDynamicBodies) {
  Runtime rt;
  auto* pusher = PhysicsTest::Box("Pusher", Vec3(0, 0, 0), Vec3(1));
  auto* kin = pusher->AddComponent<Rigidbody>();
  kin->isKinematic = true;
  auto* ball = PhysicsTest::Sphere("Ball", Vec3(0, 0, 2), 0.5f);
  auto* rb = ball->AddComponent<Rigidbody>();
  rb->useGravity = false;
  auto* log = ball->AddComponent<Recorder>();
  for (int i = 1; i <= 40; ++i) {
    // The target moves 0.05 per step of 0.02 s, which is the 2.5 units per second expected below.
    kin->MovePosition(Vec3(0, 0, 0.05f * float(i)));
    rt.Frame(kStep);
  }
  EXPECT_GT(ball->transform()->position().z, 2.5f);
  EXPECT_GT(rb->velocity().z, 0.5f);
  EXPECT_NEAR(kin->velocity().z, 0.05f / kStep, 0.05f)
      << "a kinematic body reports the speed it travels at";
  ASSERT_EQ(log->Count("collision Pusher"), 1);
  // The ball is at rest when it is met, so the relative velocity is the pusher's own 2.5 along +z.
  EXPECT_GT(log->collisions[0].relativeVelocity.z, 2.0f) << "the pusher comes at the ball along +z";
}

}  // namespace

namespace {

// Each stretch of 90 frames lasts 1.5 s, enough to fall and settle both times; even the second
// drop of 2.5 units takes only about 0.7 s.
TEST(Rigidbody, LandingAgainIsANewCollision) {
  Runtime rt;
  PhysicsTest::Box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  auto* ball = PhysicsTest::Sphere("Ball", Vec3(0, 1, 0), 0.5f);
  ball->AddComponent<Rigidbody>();
  auto* log = ball->AddComponent<Recorder>();
  rt.Frames(90);
  EXPECT_EQ(log->Count("collision Ground"), 1);
  // Lifting the ball ends the contact, so the next landing must count as a new entry and not as
  // the old one going on.
  ball->transform()->SetPosition(Vec3(0, 3, 0));
  rt.Frames(90);
  EXPECT_EQ(log->Count("collision Ground"), 2);
}

}  // namespace

namespace {

// A change to the layer matrix must also reach a pair that is already in contact.
TEST(Rigidbody, IgnoringLayersWhileTouchingLetsGo) {
  Runtime rt;
  PhysicsTest::Box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20), false, 3);
  auto* ball = PhysicsTest::Sphere("Ball", Vec3(0, 0.5f, 0), 0.5f, false, 4);
  ball->AddComponent<Rigidbody>();
  rt.Frames(30);
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
  Physics::IgnoreLayerCollision(3, 4);
  rt.Frames(30);
  // Half a second of free fall is about 1.2 units, from 0.5 down to about -0.7.
  EXPECT_LT(ball->transform()->position().y, -0.5f);
}

}  // namespace

namespace {

// The shelf has no body, so moving its transform is the only sign that the support is gone; the
// sleeper must be woken by it.
TEST(Rigidbody, SleepingBodyFallsWhenItsSupportMovesAway) {
  Runtime rt;
  auto* shelf = PhysicsTest::Box("Shelf", Vec3(0, -0.5f, 0), Vec3(2, 1, 2));
  auto* rb = PhysicsTest::Sphere("Ball", Vec3(0, 0.5f, 0), 0.5f)->AddComponent<Rigidbody>();
  rt.Frames(20);
  rb->Sleep();
  rt.Frames(5);
  // Makes sure the body stays asleep while still supported, so that the later wake is due to the
  // shelf.
  ASSERT_TRUE(rb->IsSleeping());
  shelf->transform()->SetPosition(Vec3(10, -0.5f, 0));
  rt.Frames(30);
  EXPECT_FALSE(rb->IsSleeping());
  EXPECT_LT(rb->transform()->position().y, 0.0f);
}

}  // namespace
