// The bodyguard template seen by a camera in front of him: a dark suit in
// the middle and skin-coloured arms held out on both sides.
#include <cstdlib>
#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"
#include "tests/game/bodyguard/BodyguardRig.h"

namespace bodyguard_test {
namespace {

using Engine::Color32;

// The suit counts as near black: all three channels must be low, with a little more room for blue
// because the scene's light and background are bluish or the cloth may be. A pixel of 60, 60, 80
// passes, one of 60, 60, 95 does not.
bool IsSuit(Color32 c) { return c.r < 70 && c.g < 70 && c.b < 90; }
// Skin needs red to lead green by more than 25 and green to lead blue. The background, about 153,
// 178, 229 in bytes, runs the other way round and so cannot be counted.
bool IsSkin(Color32 c) { return c.r > 120 && c.r > c.g + 25 && c.g > c.b; }

TEST(BodyguardLook, DarkSuitAndSkinColouredArmsOnScreen) {
  std::string why;
  // Without an offscreen context there is no frame to judge, so the test is skipped instead of
  // failing. The runtime is built only after this check.
  if (!Engine::GraphicsDevice::OpenOffscreen(why)) GTEST_SKIP() << "no EGL context: " << why;
  Engine::RuntimeOptions options;
  options.render = true;
  options.width = 540;
  options.height = 960;
  auto rt = std::make_unique<Engine::Runtime>(options);

  auto* cam = SceneObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform()->SetPosition({0, 1.4f, 7});
  cam->transform()->SetEulerAngles({0, 180, 0});  // facing him
  auto* camera = cam->AddComponent<Engine::Camera>();
  camera->clearFlags = Engine::CameraClearFlags::SolidColor;
  camera->backgroundColor = Engine::Color(0.6f, 0.7f, 0.9f, 1);
  auto* sun = SceneObject::Create("Sun");
  sun->transform()->SetEulerAngles({40, 160, 0});
  sun->AddComponent<Engine::Light>()->type = Engine::LightType::Directional;

  std::vector<std::string> errors;
  SceneObject* tpl = Engine::SceneFile::LoadTemplate("templates/Bodyguard.json", errors);
  ASSERT_NE(tpl, nullptr);
  Engine::Instantiate(tpl, Vec3(0, 0, 0), Engine::Quat(1, 0, 0, 0));
  rt->Frames(3);

  int w = 0, h = 0;
  const std::vector<Color32>& px = Engine::GraphicsDevice::LastFrame(w, h);
  // The bands below are measured in pixels of a 540 wide frame, so another width has to stop the
  // test before they are used.
  ASSERT_EQ(w, 540);
  // Rows are stored bottom-up.
  auto at = [&](int x, int yFromTop) { return px[(h - 1 - yFromTop) * w + x]; };
  int suit = 0, skinLeft = 0, skinRight = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Color32 c = at(x, y);
      // With w = 540 the suit is looked for in columns 231 to 309, skin left of 190 and right of
      // 350. The columns between count for neither, so skin close to the body is not taken for an
      // outstretched arm.
      if (x > w / 2 - 40 && x < w / 2 + 40 && IsSuit(c)) ++suit;
      if (x < w / 2 - 80 && IsSkin(c)) ++skinLeft;
      if (x > w / 2 + 80 && IsSkin(c)) ++skinRight;
    }
  EXPECT_GT(suit, 2000);
  EXPECT_GT(skinLeft, 500);
  EXPECT_GT(skinRight, 500);
  // The expectations above do not end the test when they fail, so the picture can be kept for a
  // failing look as well.
  if (const char* out = std::getenv("BODYGUARD_LOOK_PNG")) {
    std::string error;
    Engine::GraphicsDevice::WriteScreenshot(out, error);
  }
}

}  // namespace
}  // namespace bodyguard_test
