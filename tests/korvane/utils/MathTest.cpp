/*
 * Checks the scalar, vector and mesh helpers, mostly with tables of inputs and expected results.
 * The scalar part concentrates on signs, ties and integer limits, and the vector part on work done
 * per component. The mesh part tests points against a hand-built convex cube, first in local space
 * and then placed by transforms, and repeats this with the engine's own cube. Tests that create
 * scene objects set up a Runtime first.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <vector>

#include "Z_External/KorvaneFramework/utils/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/Runtime.h"

namespace M = Korvane::Math;
using Engine::Vec2;
using Engine::Vec3;

namespace {

TEST(KorvaneMath, Sentinels) {
  // The literal is the lowest finite float, so each sentinel sits at the very bottom of its
  // component type's range.
  EXPECT_EQ(M::NullVector3, Vec3(-3.4028235e38f));
  EXPECT_EQ(M::NullVector2, Vec2(-3.4028235e38f));
  EXPECT_EQ(M::NullVector2Int, Engine::Vec2Int(INT_MIN, INT_MIN));
}

struct IntCase {
  int a, b, expected;
};

TEST(KorvaneMath, IntegerTable) {
  // The result takes the sign of the divisor, unlike %: -1 mod 3 is -1 + 3 = 2, and 7 mod -3 is 1
  // - 3 = -2. INT_MIN % -1 overflows in plain C++, and adding the divisor to a remainder of 5
  // would overflow with INT_MAX, so both need care. A zero divisor gives 0.
  const IntCase mods[] = {{-1, 3, 2},
                          {4, 3, 1},
                          {-3, 3, 0},
                          {7, -3, -2},
                          {INT_MIN, -1, 0},
                          {5, INT_MAX, 5},
                          {-5, INT_MAX, INT_MAX - 5},
                          {3, 0, 0}};
  for (const auto& c : mods) EXPECT_EQ(M::Mod(c.a, c.b), c.expected) << c.a << " mod " << c.b;

  // The sum stops below n: 5 gives 4 + 3 + 2 + 1 = 10, not 15. Inputs of 1 or less give 0. The
  // middle column is unused.
  const IntCase triangular[] = {{5, 0, 10}, {2, 0, 1}, {1, 0, 0}, {0, 0, 0}, {-4, 0, 0}};
  for (const auto& c : triangular) EXPECT_EQ(M::TriangularNumber(c.a), c.expected) << c.a;

  // further, closer
  struct TwoWay {
    int a, b, further, closer;
  };
  // On a tie the further value is the second argument and the closer one the first, so the pair
  // still yields both numbers. INT_MIN is one further from zero than INT_MAX, but its absolute
  // value does not fit in an int.
  const TwoWay zeroDistance[] = {{-2, 2, 2, -2},
                                 {2, -2, -2, 2},
                                 {-3, 2, -3, 2},
                                 {1, -5, -5, 1},
                                 {INT_MIN, INT_MAX, INT_MIN, INT_MAX}};
  for (const auto& c : zeroDistance) {
    EXPECT_EQ(M::GetFurtherFromZero(c.a, c.b), c.further) << c.a << "," << c.b;
    EXPECT_EQ(M::GetCloserFromZero(c.a, c.b), c.closer) << c.a << "," << c.b;
  }
}

TEST(KorvaneMath, FloatTable) {
  EXPECT_FLOAT_EQ(M::Mod(-0.5f, 2.0f), 1.5f);
  EXPECT_FLOAT_EQ(M::Mod(5.5f, 2.0f), 1.5f);
  EXPECT_FLOAT_EQ(M::GetFurtherFromZero(-2.0f, 2.0f), 2.0f);
  EXPECT_FLOAT_EQ(M::GetCloserFromZero(-2.0f, 2.0f), -2.0f);
  EXPECT_FLOAT_EQ(M::GetFurtherFromZero(-2.5f, 2.0f), -2.5f);
  EXPECT_FLOAT_EQ(M::GetCloserFromZero(-2.5f, 2.0f), 2.0f);

  struct StepCase {
    float value, target, step, expected;
  };
  // The step is a positive amount whatever the direction, and the target is never passed: 0.9 +
  // 0.25 would be 1.15 and stops at 1, while 3 moves down to 2.5.
  const StepCase steps[] = {{0.9f, 1, 0.25f, 1},
                            {3, 1, 0.5f, 2.5f},
                            {0, 1, 0.25f, 0.25f},
                            {1, 1, 0.5f, 1},
                            {-1, -3, 5, -3}};
  for (const auto& c : steps)
    EXPECT_FLOAT_EQ(M::Step(c.value, c.target, c.step), c.expected) << c.value << "->" << c.target;
  EXPECT_FLOAT_EQ(M::Step(9, 1, 3), 6.0f);
  EXPECT_FLOAT_EQ(M::Step(0, 2, 3), 2.0f);
}

TEST(KorvaneMath, Between) {
  // Both limits belong to the range.
  EXPECT_TRUE(M::IsBetween(1, 1, 3));
  EXPECT_TRUE(M::IsBetween(3, 1, 3));
  EXPECT_FALSE(M::IsBetween(4, 1, 3));
  EXPECT_TRUE(M::IsBetween(0.5f, 0.0f, 1.0f));
}

TEST(KorvaneMath, VectorHelpers) {
  // Each component has its own step: x would reach 2 and stops at 1, y goes down by 0.5, z goes up
  // by 1. The next call uses one step for both components.
  EXPECT_EQ(M::Step(Vec3(0, 0, 0), Vec3(1, -1, 5), Vec3(2, 0.5f, 1)), Vec3(1, -0.5f, 1));
  EXPECT_EQ(M::Step(Vec2(0, 10), Vec2(3, 0), 1.0f), Vec2(1, 9));
  EXPECT_EQ(M::MultiplyVector(Vec3(1, 2, 3), Vec3(2, 3, 4)), Vec3(2, 6, 12));
  EXPECT_EQ(M::MultiplyVector(Engine::Vec2Int(2, -3), Engine::Vec2Int(4, 5)),
            Engine::Vec2Int(8, -15));
  EXPECT_EQ(M::DivideVector(Vec2(6, 1), Vec2(3, 4)), Vec2(2, 0.25f));
  EXPECT_EQ(M::ClampVector(Vec3(-5, 0.5f, 9), Vec3(0), Vec3(1)), Vec3(0, 0.5f, 1));
}

// A unit cube centred on the origin, faces wound so their normals point outwards.
struct CubeMesh {
  // Indices 0 to 3 are the corners at z = -0.5 and 4 to 7 those at z = 0.5, in the same order
  // around the square.
  std::vector<Vec3> vertices{{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                             {-0.5f, 0.5f, -0.5f},  {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                             {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f}};
  // For 4, 5, 6 the cross product of the edges from corner 4 is (1, 0, 0) x (1, 1, 0) = (0, 0, 1),
  // which points out of the +z face. Keep this order when changing a triangle.
  std::vector<int> triangles{0, 2, 1, 0, 3, 2,   // -z
                             4, 5, 6, 4, 6, 7,   // +z
                             0, 1, 5, 0, 5, 4,   // -y
                             3, 7, 6, 3, 6, 2,   // +y
                             0, 4, 7, 0, 7, 3,   // -x
                             1, 2, 6, 1, 6, 5};  // +x
};

TEST(KorvaneMath, PointInsideConvexMesh) {
  CubeMesh cube;
  struct Case {
    Vec3 p;
    bool inside;
  };
  // Half the side is 0.5, so 0.49 is just inside and 0.51 just outside. The corner itself counts
  // as inside, so the comparison with a face must allow equality.
  const Case cases[] = {{{0, 0, 0}, true},      {{0.49f, 0.49f, -0.49f}, true},
                        {{0.51f, 0, 0}, false}, {{0, -0.51f, 0}, false},
                        {{0, 0, 0.51f}, false}, {{0.5f, 0.5f, 0.5f}, true}};  // on the surface
  for (const auto& c : cases)
    EXPECT_EQ(M::IsPointInside(cube.vertices, cube.triangles, c.p), c.inside)
        << c.p.x << "," << c.p.y << "," << c.p.z;
  // Fewer than three indices: everything is inside.
  EXPECT_TRUE(M::IsPointInside(cube.vertices, {}, Vec3(100)));
  // Two indices form no triangle, so there is no face that could rule the point out.
  EXPECT_TRUE(M::IsPointInside(cube.vertices, {0, 1}, Vec3(100)));
}

TEST(KorvaneMath, MeshTestsInWorldSpace) {
  Engine::Runtime rt;
  CubeMesh cube;
  auto* a = Engine::SceneObject::Create("A");
  a->transform()->SetPosition(Vec3(10, 0, 0));
  a->transform()->SetLocalScale(Vec3(2));
  // With scale 2 at x = 10 the cube spans 9 to 11, so 10.9 is inside. The origin lies in the
  // unplaced cube but not in the placed one, which shows that the transform is applied.
  EXPECT_TRUE(M::IsPointInside(cube.vertices, cube.triangles, *a->transform(), Vec3(10.9f, 0, 0)));
  EXPECT_FALSE(M::IsPointInside(cube.vertices, cube.triangles, *a->transform(), Vec3(0, 0, 0)));

  // Local-space form: vertices of the other mesh inside the first.
  std::vector<Vec3> small{{0.1f, 0.1f, 0.1f}, {5, 5, 5}};
  std::vector<Vec3> far{{5, 5, 5}, {6, 6, 6}};
  // One vertex inside is enough: (0.1, 0.1, 0.1) is in the cube although (5, 5, 5) is not. Here
  // the enclosing mesh comes first; in the world form below it comes last.
  EXPECT_TRUE(M::MeshColliding(cube.vertices, cube.triangles, small));
  EXPECT_FALSE(M::MeshColliding(cube.vertices, cube.triangles, far));

  // World form tests the first mesh's vertices against the second placed mesh.
  auto* b = Engine::SceneObject::Create("B");
  // Unscaled at 10.5, this cube spans 10 to 11 in x, within the 9 to 11 of the first one.
  b->transform()->SetPosition(Vec3(10.5f, 0, 0));
  auto* c = Engine::SceneObject::Create("C");
  c->transform()->SetPosition(Vec3(-10, 0, 0));
  EXPECT_TRUE(M::MeshColliding(cube.vertices, *b->transform(), cube.vertices, cube.triangles,
                               *a->transform()));
  EXPECT_FALSE(M::MeshColliding(cube.vertices, *c->transform(), cube.vertices, cube.triangles,
                                *a->transform()));
}

TEST(KorvaneMath, EngineMeshesWorkToo) {
  const auto cube = Engine::Mesh::Primitive(Engine::PrimitiveType::Cube);
  ASSERT_NE(cube, nullptr);
  EXPECT_TRUE(M::IsPointInside(*cube, Vec3(0)));
  EXPECT_FALSE(M::IsPointInside(*cube, Vec3(0, 0.51f, 0)));
  Engine::Runtime rt;
  auto* o = Engine::SceneObject::Create("Box");
  o->transform()->SetPosition(Vec3(0, 5, 0));
  // The box now spans 4.5 to 5.5 in y, so 5.4 is inside and the origin is not.
  EXPECT_TRUE(M::IsPointInside(*cube, *o->transform(), Vec3(0, 5.4f, 0)));
  EXPECT_FALSE(M::IsPointInside(*cube, *o->transform(), Vec3(0)));
  // Equal cubes share their corners, and a point on the surface counts as inside.
  EXPECT_TRUE(M::MeshColliding(*cube, *cube));
  auto* near = Engine::SceneObject::Create("Near");
  // Spans 0.3 to 1.3 in x and overlaps the box, which ends at 0.5, so the corners at 0.3 count as
  // inside.
  near->transform()->SetPosition(Vec3(0.8f, 5, 0));
  EXPECT_TRUE(M::MeshColliding(*cube, *near->transform(), *cube, *o->transform()));
  auto* far = Engine::SceneObject::Create("Far");
  // Spans 4.5 to 5.5 in x, well clear of the box.
  far->transform()->SetPosition(Vec3(5, 5, 0));
  EXPECT_FALSE(M::MeshColliding(*cube, *far->transform(), *cube, *o->transform()));
}

}  // namespace
