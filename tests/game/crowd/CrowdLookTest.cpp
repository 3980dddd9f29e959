// The fan templates seen by a camera in front of them: shirts in the level's
// fan colour, each variant's sleeves in its own colour, spectators in cream,
// so fans, their kinds and the stands read apart on a phone.
#include <cstdlib>
#include <memory>

#include "Z_External/KorvaneFramework/utils/Environment/ColorSettingsComponent.h"
#include "Z_External/KorvaneFramework/utils/Environment/ColorSetupManager.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"
#include "tests/game/crowd/CrowdRig.h"

namespace crowd_test {
namespace {

using Engine::Color32;

// Renders one of each template side by side and counts the pixels that fall into a colour band for
// each kind. The colours are judged as lit on screen, so the bands are wide and the counts are
// lower limits.
TEST(CrowdLook, ShirtColoursOnScreen) {
  std::string why;
  // Without an offscreen context nothing can be drawn, so the test is skipped rather than failed,
  // before any rendering runtime is made.
  if (!Engine::GraphicsDevice::OpenOffscreen(why)) GTEST_SKIP() << "no EGL context: " << why;
  Engine::RuntimeOptions options;
  options.render = true;
  options.width = 540;
  options.height = 960;
  // Held by pointer so that it can be torn down before the shared colours are cleared at the end.
  auto rt = std::make_unique<Engine::Runtime>(options);

  auto* cam = SceneObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform()->SetPosition({0, 1.3f, 7});
  cam->transform()->SetEulerAngles({0, 180, 0});
  auto* camera = cam->AddComponent<Engine::Camera>();
  camera->clearFlags = Engine::CameraClearFlags::SolidColor;
  // Roughly 153, 179, 230 in 8 bits, which falls into none of the bands below, so empty screen
  // adds nothing to a count.
  camera->backgroundColor = Engine::Color(0.6f, 0.7f, 0.9f, 1);
  auto* sun = SceneObject::Create("Sun");
  sun->transform()->SetEulerAngles({40, 160, 0});
  sun->AddComponent<Engine::Light>()->type = Engine::LightType::Directional;
  Korvane::Environment::ColorSetupManager::Clear();
  auto* level = SceneObject::Create("Level");
  // The level stays inactive while the component gets its colours, so they are already set when it
  // is activated, and that happens before any fan is created.
  level->SetActive(false);
  level->AddComponent<Korvane::Environment::ColorSettingsComponent>()->colors = {
      Korvane::Environment::ColorSetup("FanShirts", {Engine::Color(0.95f, 0.45f, 0.05f, 1)},
                                       false)};
  level->SetActive(true);

  const char* paths[] = {"templates/Fan.json", "templates/FanWaiter.json",
                         "templates/FanZigZag.json", "templates/FanClimber.json",
                         "templates/Spectator.json"};
  float x = 2.0f;  // the camera looks along -z: +x is on the screen's left
  for (const char* p : paths) {
    std::vector<std::string> errors;
    SceneObject* tpl = Engine::SceneFile::LoadTemplate(p, errors);
    ASSERT_NE(tpl, nullptr) << p;
    Engine::Instantiate(tpl, Vec3(x, 0, 0), Engine::Quat(1, 0, 0, 0));
    // Five figures one unit apart run from x = 2 to -2, centred on the camera.
    x -= 1.0f;
  }
  rt->Frames(3);

  int w = 0, h = 0;
  const std::vector<Color32>& px = Engine::GraphicsDevice::LastFrame(w, h);
  ASSERT_EQ(w, 540);
  int orange = 0, green = 0, yellow = 0, purple = 0, cream = 0;
  for (const Color32& c : px) {
    // The shirt colour is about 242, 115, 13 before lighting. The bands do not overlap: orange
    // ends below green 130 and yellow begins above 140, so no pixel is counted twice.
    if (c.r > 170 && c.g > 60 && c.g < 130 && c.b < 50) ++orange;
    if (c.g > 120 && c.r < 90 && c.b < 110 && c.g > c.b + 40) ++green;
    if (c.r > 170 && c.g > 140 && c.b < 60) ++yellow;
    if (c.b > 130 && c.r > 90 && c.g < 90) ++purple;
    // Red has to exceed blue by more than 10, which keeps white and neutral grey out of the cream
    // count.
    if (c.r > 170 && c.g > 160 && c.b > 130 && c.r > c.b + 10) ++cream;
  }
  // Four of the five templates are fans in the level's shirt colour, so the limit is 300 pixels
  // for each, checked as a sum.
  EXPECT_GT(orange, 4 * 300) << "fan shirts";
  EXPECT_GT(green, 60) << "waiter sleeves";
  EXPECT_GT(yellow, 60) << "zigzag sleeves";
  EXPECT_GT(purple, 60) << "climber sleeves";
  EXPECT_GT(cream, 300) << "spectator";
  // Setting this variable to a path saves the frame for viewing; a failed write does not fail the
  // test.
  if (const char* out = std::getenv("BODYGUARD_CROWD_LOOK_PNG")) {
    std::string error;
    Engine::GraphicsDevice::WriteScreenshot(out, error);
  }
  rt.reset();
  // The colours are shared beyond this runtime, so they are cleared to keep them out of later
  // tests.
  Korvane::Environment::ColorSetupManager::Clear();
}

}  // namespace
}  // namespace crowd_test
