// Camera projections: screen, viewport and world points map back and forth,
// for perspective and orthographic cameras in different poses.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"

namespace {
using namespace Engine;

// Maps points between the screen and the world through cameras in several poses and checks that
// both directions agree. Each pose is one CameraCase; Make turns it into a live camera, and both
// parameterised tests run on every pose. The plain tests at the end fix what a round trip cannot
// show, such as which way is up and which camera is the main one.
struct CameraCase {
  const char* name;
  bool orthographic;
  Vec3 position;
  Vec3 euler;
};

class CameraRoundTrip : public ::testing::TestWithParam<CameraCase> {
 protected:
  Runtime rt_;
  Camera* Make() {
    auto* o = SceneObject::Create("Cam");
    o->transform()->SetPosition(GetParam().position);
    o->transform()->SetEulerAngles(GetParam().euler);
    auto* c = o->AddComponent<Camera>();
    c->orthographic = GetParam().orthographic;
    c->orthographicSize = 4;
    return c;
  }
};

TEST_P(CameraRoundTrip, WorldToScreenAndBack) {
  Camera* cam = Make();
  // x and y are pixels on the 1080 x 1920 screen and z is the depth in front of the camera, so the
  // points cover the centre, a corner and depths from 0.5 to 25.
  for (Vec3 screen :
       {Vec3(540, 960, 10), Vec3(0, 0, 3), Vec3(1000, 200, 25), Vec3(123, 1800, 0.5f)}) {
    const Vec3 world = cam->ScreenToWorldPoint(screen);
    const Vec3 back = cam->WorldToScreenPoint(world);
    EXPECT_NEAR(back.x, screen.x, 0.05f);
    EXPECT_NEAR(back.y, screen.y, 0.05f);
    EXPECT_NEAR(back.z, screen.z, 1e-3f);
  }
}

TEST_P(CameraRoundTrip, RayThroughAScreenPointHitsWhatProjectsThere) {
  Camera* cam = Make();
  for (Vec3 world : {Vec3(1, 2, 30), Vec3(-3, 0, 12), Vec3(0.5f, -1, 8)}) {
    // The listed points are offsets in the camera's own space. Turning and moving them by its pose
    // keeps them 8 to 30 units in front, whatever the pose.
    const Vec3 p = cam->transform()->position() + cam->transform()->rotation() * (world - Vec3(0));
    const Vec3 screen = cam->WorldToScreenPoint(p);
    ASSERT_GT(screen.z, 0) << "point should be in front of the camera";
    const Ray ray = cam->ScreenPointToRay(screen);
    // Closest distance of p to the ray.
    const Vec3 d = p - ray.origin;
    // Takes away the part of d that runs along the ray and leaves the perpendicular offset. This
    // holds only if the ray's direction has length one.
    const Vec3 off = d - ray.direction * glm::dot(d, ray.direction);
    // The allowance grows with distance, to about 0.03 at 30 units, because a small error in
    // direction spreads further out.
    EXPECT_LT(glm::length(off), 1e-3f * glm::length(d) + 1e-4f);
    // The offset alone would also accept a point behind the ray's origin, so the side is checked
    // as well.
    EXPECT_GT(glm::dot(d, ray.direction), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Poses, CameraRoundTrip,
    ::testing::Values(CameraCase{"PerspectiveIdentity", false, {0, 0, 0}, {0, 0, 0}},
                      CameraCase{"PerspectiveTilted", false, {2, 7, -9}, {28, 15, 0}},
                      CameraCase{"OrthographicIdentity", true, {0, 0, 0}, {0, 0, 0}},
                      CameraCase{"OrthographicRolled", true, {-4, 3, 1}, {10, -40, 20}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Camera, LooksAlongItsForwardWithTheScreenOriginBottomLeft) {
  Runtime rt;
  auto* c = SceneObject::Create("Cam")->AddComponent<Camera>();
  const Vec3 centre = c->WorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(centre.x, 540, 1e-2f);
  EXPECT_NEAR(centre.y, 960, 1e-2f);
  EXPECT_NEAR(centre.z, 10, 1e-4f);
  EXPECT_GT(c->WorldToScreenPoint({1, 0, 10}).x, 540);  // +x is right
  EXPECT_GT(c->WorldToScreenPoint({0, 1, 10}).y, 960);  // +y is up
  EXPECT_LT(c->WorldToScreenPoint({0, 0, -10}).z, 0);   // behind
  const Ray r = c->ScreenPointToRay({540, 960, 0});
  EXPECT_NEAR(r.direction.z, 1, 1e-5f);
  EXPECT_NEAR(c->aspect(), 1080.0f / 1920.0f, 1e-6f);
}

TEST(Camera, MainIsTheEnabledCameraTaggedMainCamera) {
  Runtime rt;
  auto* other = SceneObject::Create("Other")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), nullptr);
  auto* o = SceneObject::Create("Main");
  o->tag = "MainCamera";
  auto* main = o->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), main);
  main->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  // Switched on again first, so that the inactive object is the only reason left for having no
  // main camera.
  main->SetEnabled(true);
  o->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  (void)other;
}

}  // namespace
