// The level camera: the offset stretched for narrow screens, following
// along the carpet only, and stopping once the star has finished.
#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "game/level/CameraController.h"
#include "game/level/StarController.h"

using Engine::Vec3;

namespace {

// A level camera, a followed target and a star are set up in a fresh runtime, and the camera's
// place is compared with sums done by hand. The camera adapts its offset to the screen's shape
// when its object activates, so the runtime's size has to be chosen before the rig is made. After
// that a test moves the target, runs frames and reads the camera's transform. The pointers are
// borrowed from the runtime's scene and are of use only while that runtime lives.
struct Follow {
  CameraController* camera = nullptr;
  StarController* star = nullptr;
  Engine::Transform* target = nullptr;
};

// The camera is created (and its offset adapted) when its object activates,
// after the settings are in place, as a scene file would do it.
Follow MakeFollow(Vec3 offset) {
  Follow f;
  f.star = Engine::SceneObject::Create("Star")->AddComponent<StarController>();
  // Switched off so that the star's own logic does not run; a test sets her finish flag by hand.
  f.star->SetEnabled(false);
  f.target = Engine::SceneObject::Create("Bodyguard")->transform();
  auto* cameraObject = Engine::SceneObject::Create("LevelCamera");
  cameraObject->SetActive(false);
  cameraObject->AddComponent<Engine::Camera>();
  f.camera = cameraObject->AddComponent<CameraController>();
  f.camera->followTarget = f.target;
  f.camera->positionOffset = offset;
  cameraObject->SetActive(true);
  return f;
}

TEST(CameraOffset, StretchedForNarrowScreens) {
  struct Case {
    int width, height;
    float factor;
  };
  // Width over height decides: 1 from 0.8 upwards, 1.5 from 0.45 downwards, linear between. For
  // 1080x1920 that is 0.5625, so 1 + 0.5 * (0.8 - 0.5625) / 0.35 = 1.3393.
  const Case cases[] = {
      {1000, 1000, 1.0f},     // square
      {800, 1000, 1.0f},      // at the wide end
      {1080, 1920, 1.3393f},  // 9:16
      {450, 1000, 1.5f},      // at the narrow end
      {400, 1000, 1.5f},      // beyond it
      {1920, 1080, 1.0f},     // landscape
  };
  for (const Case& c : cases) {
    Engine::RuntimeOptions o;
    o.width = c.width;
    o.height = c.height;
    Engine::Runtime rt(o);
    const Follow f = MakeFollow(Vec3(0, 6, -8));
    // The offset {0, 6, -8} is 10 long, so its length after stretching shows the factor directly.
    EXPECT_NEAR(Engine::Mathf::Magnitude(f.camera->positionOffset), 10 * c.factor, 1e-3f)
        << c.width << "x" << c.height;
    // The ratio 6 / -8 is unchanged: the camera moves further away along the same line and keeps
    // its angle.
    EXPECT_NEAR(f.camera->positionOffset.y / f.camera->positionOffset.z, -0.75f, 1e-5f);
    EXPECT_NE(f.camera->cam.Get(), nullptr);
    EXPECT_EQ(f.camera->starController.Get(), f.star);
  }
}

TEST(CameraFollow, FollowsHeightAndProgressButNotSideways) {
  Engine::RuntimeOptions o;
  // A square screen has factor 1, so the offset is used as given.
  o.width = 1000;
  o.height = 1000;
  Engine::Runtime rt(o);
  const Follow f = MakeFollow(Vec3(1, 6, -8));
  f.target->SetPosition(Vec3(3, 0.5f, 12));
  rt.Frame();
  // Height is 0.5 + 6 and z is 12 - 8, while x is the offset's own 1; the target's x of 3 has no
  // part in it.
  EXPECT_EQ(f.camera->transform()->position(), Vec3(1, 6.5f, 4));
  const Engine::Quat rotation = f.camera->transform()->rotation();
  f.target->SetPosition(Vec3(-4, 0.5f, 12));
  rt.Frame();
  EXPECT_EQ(f.camera->transform()->position(), Vec3(1, 6.5f, 4));
  EXPECT_EQ(f.camera->transform()->rotation(), rotation);
}

TEST(CameraFollow, FreezesOnceTheStarHasReachedHerPoint) {
  Engine::RuntimeOptions o;
  o.width = 1000;
  o.height = 1000;
  Engine::Runtime rt(o);
  const Follow f = MakeFollow(Vec3(0, 6, -8));
  f.target->SetPosition(Vec3(0, 0, 20));
  rt.Frame();
  const Vec3 finish = f.camera->transform()->position();
  f.star->reachedPoint = true;
  // Still following, the camera would move on from z 12 to z 17.
  f.target->SetPosition(Vec3(0, 0, 25));
  rt.Frames(3);
  EXPECT_EQ(f.camera->transform()->position(), finish);
}

TEST(CameraAuthoring, PlacesAndTurnsTheCameraAsTheGameShowsIt) {
  Engine::RuntimeOptions o;
  o.width = 1000;
  o.height = 1000;
  Engine::Runtime rt(o);
  const Follow f = MakeFollow(Vec3(0, 6, -8));
  f.target->SetPosition(Vec3(2, 0, 5));
  f.camera->rotationOffset = Vec3(30, 0, 0);
  // Called directly and with no frame run, so the camera has to be placed and turned by this call
  // alone.
  f.camera->OnValidate();
  EXPECT_EQ(f.camera->transform()->position(), Vec3(0, 6, -3));
  EXPECT_NEAR(Engine::Mathf::Angle(f.camera->transform()->forward(),
                                   Engine::Mathf::Euler(30, 0, 0) * Vec3(0, 0, 1)),
              0, 1e-3f);
}

}  // namespace
