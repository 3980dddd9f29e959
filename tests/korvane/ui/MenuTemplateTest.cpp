// The shipped menu template, rendered offscreen at two screen sizes: each
// panel opens on its game-flow event and shows its text and buttons. The
// frames are written next to the test binary for looking at.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Z_External/KorvaneFramework/core/GlobalEvent/Game.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultStartMenuPanel.h"
#include "engine/core/Find.h"
#include "engine/core/SceneObject.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TempDataDir.h"

namespace {
using Korvane::Game::GlobalGameEvents;
using Korvane::UI::Panel;
namespace Events = Korvane::Game::GlobalEvent;

struct Size {
  int w, h;
};

class MenuTemplate : public TestSupport::WithTempDataDir<::testing::TestWithParam<Size>> {
 protected:
  void SetUp() override {
    std::string why;
    if (!Engine::GraphicsDevice::OpenOffscreen(why)) GTEST_SKIP() << "no EGL context: " << why;
    Engine::RuntimeOptions o;
    o.render = true;
    o.width = GetParam().w;
    o.height = GetParam().h;
    o.dataDir = tempData.data().string();
    rt = std::make_unique<Engine::Runtime>(o);
    Korvane::UI::DefaultLevelMenu::DefaultStartMenuPanel::ResetFirstTime();
    ASSERT_TRUE(Engine::SceneManager::LoadScene("scenes/MenuPreview.json"));
    Settle();
  }
  // Long enough for every transition; few frames, as each costs a full render.
  void Settle() {
    for (int i = 0; i < 10; ++i) rt->Frame(0.1f);
  }
  Panel* PanelNamed(const std::string& name) {
    auto* o = Engine::SceneObject::Find("Menus/SafeArea/" + name);
    if (!o) {
      for (auto* p : Engine::FindObjectsOfType<Panel>(true))
        if (p->objectName() == name) return p;
      return nullptr;
    }
    return o->GetComponent<Panel>();
  }
  // Share of pixels in the frame close to the colour.
  double Share(Engine::Color32 c) {
    int w = 0, h = 0;
    const auto& px = Engine::GraphicsDevice::LastFrame(w, h);
    std::size_t n = 0;
    for (const auto& p : px)
      n += std::abs(p.r - c.r) < 30 && std::abs(p.g - c.g) < 30 && std::abs(p.b - c.b) < 30;
    return px.empty() ? 0 : static_cast<double>(n) / px.size();
  }
  // The "Level N" label over whatever panel is open: light text on a dark
  // backing, so that some pixels of its box are near white and the rest dark.
  void ExpectReadableLevelLabel(const std::string& over) {
    SCOPED_TRACE("level label over " + over);
    auto* o = Engine::SceneObject::Find("Menus/SafeArea/LevelNumberPanel/Backdrop");
    ASSERT_NE(o, nullptr);
    auto* rect = dynamic_cast<Engine::RectTransform*>(o->transform());
    ASSERT_NE(rect, nullptr);
    const Engine::Rect r = rect->screenRect();
    int w = 0, h = 0;
    const auto& px = Engine::GraphicsDevice::LastFrame(w, h);
    std::size_t ink = 0, dark = 0, all = 0;
    for (int y = std::max(0, int(r.y)); y < std::min(h, int(r.y + r.height)); ++y)
      for (int x = std::max(0, int(r.x)); x < std::min(w, int(r.x + r.width)); ++x) {
        const auto& p = px[static_cast<std::size_t>(y) * w + x];
        const int luma = (p.r * 3 + p.g * 6 + p.b) / 10;
        ++all;
        ink += luma > 215;
        dark += luma < 90;
      }
    ASSERT_GT(all, 0u);
    EXPECT_GT(static_cast<double>(ink) / all, 0.04) << "no light text";
    EXPECT_GT(static_cast<double>(dark) / all, 0.5) << "no dark backing";
  }
  void Shot(const std::string& what) {
    std::string error;
    const std::string path = std::string(BODYGUARD_TEST_BINARY_DIR) + "/menu-" + what + "-" +
                             std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h) +
                             ".png";
    EXPECT_TRUE(Engine::GraphicsDevice::WriteScreenshot(path, error)) << error;
  }
  std::unique_ptr<Engine::Runtime> rt;
};

const Engine::Color32 kGold{250, 204, 64, 255};

TEST_P(MenuTemplate, EachPanelOpensOnItsEventAndShows) {
  Panel* start = PanelNamed("StartMenu");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->CurrentState(), Panel::eOpenned);
  EXPECT_GT(Share(kGold), 0.02);  // the title and the play button
  Shot("start");
  ExpectReadableLevelLabel("the start menu");

  start->ForceClosePanel();  // as the play button does; starts the level
  Settle();
  EXPECT_EQ(start->CurrentState(), Panel::eClosed);
  ASSERT_NE(PanelNamed("LevelPanel"), nullptr);
  EXPECT_EQ(PanelNamed("LevelPanel")->CurrentState(), Panel::eOpenned);
  Shot("level");
  ExpectReadableLevelLabel("the level in play");

  GlobalGameEvents::DispatchEvent(Events::Game::LevelLose);
  Settle();
  EXPECT_EQ(PanelNamed("LosePanel")->CurrentState(), Panel::eOpenned);
  EXPECT_EQ(PanelNamed("LevelPanel")->CurrentState(), Panel::eClosed);
  EXPECT_GT(Share(kGold), 0.02);  // the restart button
  Shot("lose");
  ExpectReadableLevelLabel("the lose panel");
  PanelNamed("LosePanel")->ForceClosePanel();

  GlobalGameEvents::DispatchEvent(Events::Game::StartLevel);
  GlobalGameEvents::DispatchEvent(Events::Game::LevelWin);
  GlobalGameEvents::DispatchEvent(Events::Game::LevelFinished);
  Settle();
  EXPECT_EQ(PanelNamed("WinPanel")->CurrentState(), Panel::eOpenned);
  Shot("win");
  ExpectReadableLevelLabel("the win panel");
  PanelNamed("WinPanel")->ForceClosePanel();
  Settle();

  PanelNamed("SettingsMenu")->Open();
  Settle();
  EXPECT_EQ(PanelNamed("SettingsMenu")->CurrentState(), Panel::eOpenned);
  EXPECT_EQ(PanelNamed("SettingsButton")->CurrentState(), Panel::eClosed);  // hidden meanwhile
  Shot("settings");
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuTemplate, ::testing::Values(Size{540, 960}, Size{1080, 1920}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
