/*
 * Checks how scene JSON turns into live UI objects, from two sides. One test loads a fixture scene
 * by name through SceneManager, runs a frame, then compares screen rectangles and widget state
 * with values worked out by hand. The other hands text straight to SceneFile, parses it and then
 * builds it, and expects the build to fail on an unknown key.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace {

TEST(UiSceneFile, BuildsACanvasWithWidgetsFromRectTransformKeys) {
  Engine::Runtime rt(UiTest::Options(540, 960));
  Engine::LogCapture cap;
  // UiTest::Options sets loadBuildList to false, so the name "Ui" is registered here before
  // LoadScene asks for it.
  Engine::SceneManager::SetBuildList({{"Ui", BODYGUARD_TEST_FIXTURES "/fixtures/UiScene.json"}});
  ASSERT_TRUE(Engine::SceneManager::LoadScene("Ui")) << cap.Dump();
  rt.Frame();

  auto* play = Engine::SceneObject::Find("Canvas/PlayButton");
  ASSERT_NE(play, nullptr);
  auto* rect = dynamic_cast<Engine::RectTransform*>(play->transform());
  ASSERT_NE(rect, nullptr);
  // 400x160 units at half scale, centred, 200 units above the bottom.
  const Engine::Rect r = rect->screenRect();
  EXPECT_NEAR(r.x, 270 - 100, 0.01f);
  EXPECT_NEAR(r.y, 100, 0.01f);
  EXPECT_NEAR(r.width, 200, 0.01f);
  EXPECT_NEAR(r.height, 80, 0.01f);

  auto* button = play->GetComponent<Engine::Button>();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->colors.pressedColor, (Engine::Color{0.5f, 0.5f, 0.5f, 1}));
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  UiTest::Tap(rt, r.center(), r.center());
  EXPECT_EQ(clicks, 1) << "the label above the image lets the touch through";

  auto* label = Engine::SceneObject::Find("Canvas/PlayButton/Label")->GetComponent<Engine::Text>();
  EXPECT_EQ(label->text, "Play");
  EXPECT_EQ(label->alignment, Engine::TextAnchor::MiddleCenter);

  auto* slider = Engine::SceneObject::Find("Canvas/Progress")->GetComponent<Engine::Slider>();
  EXPECT_EQ(slider->value(), 0.5f);
  const Engine::Rect bar = static_cast<Engine::RectTransform*>(slider->transform())->screenRect();
  // Screen y grows upwards, so yMax is the bar's top edge, and it sits 20 pixels below the top of
  // the 960-pixel screen.
  EXPECT_NEAR(bar.x, 20, 0.01f);
  EXPECT_NEAR(bar.yMax(), 960 - 20, 0.01f);
  EXPECT_NEAR(slider->fillRect->screenRect().width, bar.width / 2, 0.01f);

  auto* toggle = Engine::SceneObject::Find("Canvas/Sound")->GetComponent<Engine::Toggle>();
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(toggle->graphic->crossFadeAlpha(), 0.0f);
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 0u) << cap.Dump();
}

TEST(UiSceneFile, AnUnknownRectTransformSettingFailsTheLoad) {
  Engine::Runtime rt(UiTest::Options());
  Engine::LogCapture cap;
  // The misspelt key is what this test rests on. Spelt correctly it would be a known setting, and
  // nothing would be rejected.
  auto parsed = Engine::SceneFile::ParseText(
      "bad.json", R"({"objects": [{"name": "C", "rectTransform": {"anchoredPositon": [1, 2]}}]})");
  const auto result = Engine::SceneFile::BuildScene(parsed);
  EXPECT_FALSE(result.ok);
  // This stops the test on an empty list, because the next line indexes errors[0].
  ASSERT_FALSE(result.errors.empty());
  EXPECT_NE(result.errors[0].find("anchoredPositon"), std::string::npos) << result.errors[0];
}

}  // namespace
