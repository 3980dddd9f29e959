// The fan templates seen by a camera in front of them: each variant's shirt
// colour shows on screen, so the kinds of fans read apart on a phone.
#include <cstdlib>
#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"
#include "tests/game/crowd/CrowdRig.h"

namespace crowd_test {
namespace {

using Engine::Color32;

TEST(CrowdLook, ShirtColoursOnScreen) {
  std::string why;
  if (!Engine::GraphicsDevice::OpenOffscreen(why)) GTEST_SKIP() << "no EGL context: " << why;
  Engine::RuntimeOptions options;
  options.render = true;
  options.width = 540;
  options.height = 960;
  auto rt = std::make_unique<Engine::Runtime>(options);

  auto* cam = SceneObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform()->SetPosition({0, 1.3f, 7});
  cam->transform()->SetEulerAngles({0, 180, 0});
  auto* camera = cam->AddComponent<Engine::Camera>();
  camera->clearFlags = Engine::CameraClearFlags::SolidColor;
  camera->backgroundColor = Engine::Color(0.6f, 0.7f, 0.9f, 1);
  auto* sun = SceneObject::Create("Sun");
  sun->transform()->SetEulerAngles({40, 160, 0});
  sun->AddComponent<Engine::Light>()->type = Engine::LightType::Directional;

  const char* paths[] = {"templates/Fan.json", "templates/FanWaiter.json",
                         "templates/FanZigZag.json", "templates/FanClimber.json",
                         "templates/Spectator.json"};
  float x = 2.0f;  // the camera looks along -z: +x is on the screen's left
  for (const char* p : paths) {
    std::vector<std::string> errors;
    SceneObject* tpl = Engine::SceneFile::LoadTemplate(p, errors);
    ASSERT_NE(tpl, nullptr) << p;
    Engine::Instantiate(tpl, Vec3(x, 0, 0), Engine::Quat(1, 0, 0, 0));
    x -= 1.0f;
  }
  rt->Frames(3);

  int w = 0, h = 0;
  const std::vector<Color32>& px = Engine::GraphicsDevice::LastFrame(w, h);
  ASSERT_EQ(w, 540);
  int red = 0, green = 0, yellow = 0, purple = 0, teal = 0;
  for (const Color32& c : px) {
    if (c.r > 150 && c.g < 70 && c.b < 70) ++red;
    if (c.g > 120 && c.r < 90 && c.b < 110 && c.g > c.b + 40) ++green;
    if (c.r > 170 && c.g > 140 && c.b < 60) ++yellow;
    if (c.b > 130 && c.r > 90 && c.g < 90) ++purple;
    if (c.g > 110 && c.b > 110 && c.r < 60) ++teal;
  }
  EXPECT_GT(red, 300);
  EXPECT_GT(green, 300);
  EXPECT_GT(yellow, 300);
  EXPECT_GT(purple, 300);
  EXPECT_GT(teal, 300);
  if (const char* out = std::getenv("BODYGUARD_CROWD_LOOK_PNG")) {
    std::string error;
    Engine::GraphicsDevice::WriteScreenshot(out, error);
  }
}

}  // namespace
}  // namespace crowd_test
