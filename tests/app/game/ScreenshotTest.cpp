// The game as a player sees it, rendered offscreen: the start menu, a level
// in play with fans at the bodyguard, a fan thrown out of a fall zone, the
// moment the star loses a life point with the fans who cost it marked, the
// win panel and the lose panel. Each frame is also written as a PNG under
// the build folder (app-screens/) for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TestLevel.h"
#include "Z_External/KorvaneFramework/core/Callback.h"
#include "Z_External/KorvaneFramework/core/IGameManager.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultEndLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultLoseLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultStartMenuPanel.h"
#include "app/bodyguard/BodyguardBot.h"
#include "app/bodyguard/GameSession.h"
#include "engine/core/Find.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/bodyguard/BodyGuardController.h"
#include "game/crowd/CrowdCharacterController.h"
#include "game/level/BodyguardLevelPanel.h"
#include "game/level/Level.h"
#include "game/level/StarController.h"
#include "game/level/StarEmojiBadge.h"
#include "game/level/StarFlinch.h"
#include "game/level/ThreatMarker.h"

namespace {
namespace Menu = Korvane::UI::DefaultLevelMenu;
using Engine::Color32;
using Korvane::UI::Panel;

constexpr int kWidth = 540, kHeight = 960;

// The buttons' face: white or the menus' yellow.
bool IsButtonFace(Color32 c) { return c.r > 200 && c.g > 170; }
bool IsDarkCloth(Color32 c) { return c.r < 90 && c.g < 90 && c.b < 110; }
bool IsLabelInk(Color32 c) { return c.r < 90 && c.g < 80 && c.b < 60; }
bool IsGold(Color32 c) { return c.r > 200 && c.g > 140 && c.b < 130 && c.r > c.b + 90; }
bool IsWarningRed(Color32 c) { return c.r > 200 && c.g < 150 && c.b < 150 && c.r > c.g + 80; }
bool IsCarpetRed(Color32 c) { return c.r > 110 && c.g < 60 && c.b < 60; }
bool IsSuit(Color32 c) { return c.r < 70 && c.g < 70 && c.b < 90; }
bool IsLitCarpet(Color32 c) { return c.r > 190 && c.g < 60 && c.b < 60; }
// The white rim of the rings under the fans that crowd the star: nothing else
// on or beside the carpet is this white.
bool IsRingRim(Color32 c) { return c.r > 235 && c.g > 235 && c.b > 235; }
// The emoji's yellow face.
bool IsEmojiFace(Color32 c) { return c.r > 220 && c.g > 170 && c.b < 110; }

class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!Engine::GraphicsDevice::OpenOffscreen(why)) GTEST_SKIP() << "no EGL context: " << why;
    App::SessionSettings s;
    s.runtime.render = true;
    s.runtime.width = kWidth;
    s.runtime.height = kHeight;
    s.runtime.seed = 1;
    session_ = std::make_unique<App::GameSession>(s);
    std::string error;
    ASSERT_TRUE(session_->Begin(error)) << error;
    AppTest::UseTestLevel(AppTest::FanLevelPath());
  }

  // Software rendering costs most of a frame; the long stretches before a
  // picture need not be drawn, only the frame that is looked at.
  void Step(bool render) {
    session_->runtime()->SetRender(render);
    session_->Step();
  }

  // Frames (with the built-in player's taps and steering when `bot` is set)
  // until `pred` holds; drawn when `render` is set.
  bool Until(const std::function<bool()>& pred, int frames, App::BodyguardBot* bot = nullptr,
             bool render = true) {
    for (int i = 0; i < frames; ++i) {
      if (pred()) return true;
      if (bot) bot->BeforeFrame();
      Step(render);
    }
    return pred();
  }

  const std::vector<Color32>& Frame(const std::string& name) {
    int w = 0, h = 0;
    const std::vector<Color32>& px = Engine::GraphicsDevice::LastFrame(w, h);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    const auto dir = std::filesystem::path(BODYGUARD_TEST_BINARY_DIR) / "app-screens";
    std::filesystem::create_directories(dir);
    std::string error;
    EXPECT_TRUE(Engine::GraphicsDevice::WriteScreenshot((dir / (name + ".png")).string(), error))
        << error;
    return px;
  }

  // Share of the pixels inside a screen rectangle (origin bottom left) that pass `test`.
  static float Share(const std::vector<Color32>& px, Engine::Rect r, bool (*test)(Color32)) {
    int hits = 0, all = 0;
    for (int y = std::max(0, int(r.y)); y < std::min(kHeight, int(r.y + r.height)); ++y)
      for (int x = std::max(0, int(r.x)); x < std::min(kWidth, int(r.x + r.width)); ++x) {
        ++all;
        hits += test(px[static_cast<std::size_t>(y) * kWidth + x]);
      }
    return all ? float(hits) / float(all) : 0.0f;
  }
  static Engine::Rect RectOf(const Engine::Component* c) {
    auto* rect = dynamic_cast<Engine::RectTransform*>(c->transform());
    return rect ? rect->screenRect() : Engine::Rect{};
  }
  static Engine::Rect RectOf(const std::string& path) {
    Engine::SceneObject* o = Engine::SceneObject::Find(path);
    auto* rect = o ? dynamic_cast<Engine::RectTransform*>(o->transform()) : nullptr;
    return rect ? rect->screenRect() : Engine::Rect{};
  }
  // A square of `half` pixels around where a world point lands on screen.
  static Engine::Rect Around(Engine::Vec3 world, float half) {
    const Engine::Vec3 p = Engine::Camera::main()->WorldToScreenPoint(world);
    return {p.x - half, p.y - half, 2 * half, 2 * half};
  }
  static bool OnScreen(Engine::Vec3 world) {
    const Engine::Vec3 p = Engine::Camera::main()->WorldToScreenPoint(world);
    return p.z > 0 && p.x > 0 && p.x < kWidth && p.y > 0 && p.y < kHeight;
  }

  void StartLevel(App::BodyguardBot& bot) {
    ASSERT_TRUE(Until(
        [] {
          const Level* l = Engine::FindObjectOfType<Level>();
          return l && l->currentState == Level::ePlaying;
        },
        600, &bot, false));
  }

  std::unique_ptr<App::GameSession> session_;
};

TEST_F(Screens, StartMenuShowsTheTitleAndThePlayButton) {
  // The level scene (which brings the menus) loads in the first frames.
  Menu::DefaultStartMenuPanel* menu = nullptr;
  ASSERT_TRUE(Until(
      [&] {
        menu = Engine::FindObjectOfType<Menu::DefaultStartMenuPanel>(true);
        return menu && menu->CurrentState() == Panel::eOpenned;
      },
      300));
  session_->Step();
  const auto& px = Frame("start-menu");
  const Engine::Rect button = RectOf(menu->startLevelButton.Get());
  EXPECT_GT(Share(px, button, IsButtonFace), 0.5f);
  EXPECT_GT(Share(px, button, IsLabelInk), 0.02f) << "no TAP TO PLAY on the button";
  EXPECT_GT(Share(px, RectOf("Menus/SafeArea/StartMenu/Content/Logo/Title"), IsGold), 0.01f)
      << "no BODYGUARD title";
}

TEST_F(Screens, LevelInPlayShowsTheCarpetAndFansAtTheBodyguard) {
  App::BodyguardBot bot;
  StartLevel(bot);
  BodyGuardController* guard = Engine::FindObjectOfType<BodyGuardController>();
  CrowdCharacterController* near = nullptr;
  ASSERT_TRUE(Until(
      [&] {
        // Close, but not inside him, so that both show.
        for (auto* fan : Engine::FindObjectsOfType<CrowdCharacterController>()) {
          const float d =
              Engine::Mathf::Distance(fan->transform()->position(), guard->transform()->position());
          if (fan->isActive && !fan->IsRagdoll() && d > 1.0f && d < 2.5f) near = fan;
        }
        return near != nullptr;
      },
      60 * 40, &bot, false));
  Step(true);
  const auto& px = Frame("level-in-play");
  EXPECT_GT(Share(px, {0, 0, kWidth, kHeight}, IsCarpetRed), 0.05f) << "no red carpet";
  // Behind them, above the parked car's roof, the carpet lies in full light:
  // no shadow of something out of view or of a whole formation darkens it.
  EXPECT_GT(
      Share(px, {kWidth * 0.3f, kHeight * 0.06f, kWidth * 0.4f, kHeight * 0.16f}, IsLitCarpet),
      0.97f)
      << "a dark smudge on the near end of the carpet";
  const Engine::Vec3 chest(0, 1.2f, 0);
  ASSERT_TRUE(OnScreen(guard->transform()->position() + chest));
  EXPECT_GT(Share(px, Around(guard->transform()->position() + chest, 10), IsSuit), 0.2f)
      << "no dark suit where the bodyguard stands";
  const Engine::Vec3 legs(0, 0.5f, 0);
  ASSERT_TRUE(OnScreen(near->transform()->position() + legs));
  EXPECT_GT(Share(px, Around(near->transform()->position() + legs, 5), IsDarkCloth), 0.15f)
      << "no fan's trousers where a fan stands";
}

TEST_F(Screens, FanThrownOutOfAFallZoneFliesAsARagdoll) {
  App::BodyguardBot menus(false);
  StartLevel(menus);
  const StarController* star = Engine::FindObjectOfType<StarController>();
  CrowdCharacterController* fan = nullptr;
  for (auto* f : Engine::FindObjectsOfType<CrowdCharacterController>())
    if (!fan || f->transform()->position().z < fan->transform()->position().z) fan = f;
  ASSERT_NE(fan, nullptr);
  Engine::Transform* hips = nullptr;
  for (Engine::Transform* t : fan->GetComponentsInChildren<Engine::Transform>())
    if (t->sceneObject()->name == "Hips") hips = t;
  ASSERT_NE(hips, nullptr);
  // Into the left fall zone, beside the star.
  auto* agent = fan->GetComponent<Engine::NavMeshAgent>();
  ASSERT_NE(agent, nullptr);
  agent->Warp({-4.6f, 0, star->transform()->position().z + 5});
  const float ground = hips->position().y;
  // The zone destroys the fan's controller; the body flies on.
  fan = nullptr;
  Engine::Ref<Engine::Transform> body(hips);
  ASSERT_TRUE(Until([&] { return body && body->position().y > ground + 0.3f; }, 120))
      << "never left the ground";
  const auto& px = Frame("ragdoll");
  ASSERT_TRUE(OnScreen(body->position()));
  EXPECT_LT(Share(px, Around(body->position(), 5), IsCarpetRed), 0.9f);
}

TEST_F(Screens, LostLifePointShowsWhoCostIt) {
  // A shipped level, with the shipped star: the fixture level's star is a bare one.
  Korvane::Game::IGameManager::Instance()->levelSceneName = "Level04";
  App::BodyguardBot menus(false);
  StartLevel(menus);
  StarController* star = Engine::FindObjectOfType<StarController>();
  auto* marker = star->GetComponent<ThreatMarker>();
  auto* flinch = star->GetComponent<StarFlinch>();
  ASSERT_NE(marker, nullptr);
  ASSERT_NE(flinch, nullptr);
  // Her emoji is shown in the life box, where it covers nobody on the carpet.
  auto* badge = Engine::FindObjectOfType<StarEmojiBadge>(true);
  ASSERT_NE(badge, nullptr);
  const Engine::Rect badgeRect = RectOf(badge);

  // On her starting point, free and never surrounded: no emoji and no ring,
  // in the picture too.
  ASSERT_TRUE(Until([&] { return star->introFinished; }, 60 * 10, nullptr, false));
  Step(true);
  ASSERT_TRUE(star->nearCharacters.empty());
  ASSERT_FALSE(star->hasBeenSurroundedOnce);
  {
    const auto& px = Frame("level-start");
    EXPECT_FALSE(badge->Showing());
    EXPECT_EQ(Share(px, badgeRect, IsEmojiFace), 0.0f) << "emoji before any fan came";
    EXPECT_TRUE(marker->VisibleRings().empty());
    EXPECT_EQ(Share(px, Around(star->transform()->position(), 40), IsRingRim), 0.0f);
  }

  // Nobody steers: fans reach her. Draw only the last frames before a point goes.
  int lost = 0;
  star->OnLifePointLost.Add(Korvane::Callback<int>::FromFunction([&](int) { ++lost; }));
  ASSERT_TRUE(
      Until([&] { return !star->nearCharacters.empty() && star->currentLifePointDuration < 0.05f; },
            60 * 40, nullptr, false))
      << "no fan ever reached her";
  ASSERT_TRUE(Until([&] { return lost > 0; }, 30));
  const auto& px = Frame("life-point-lost");
  EXPECT_EQ(star->lifePoint, star->maxLifePoint - 1);

  // Who did it: every fan her volume counts is ringed, and the rings show.
  ASSERT_FALSE(marker->Marked().empty());
  for (const auto& fan : star->nearCharacters) EXPECT_TRUE(marker->IsMarked(fan.Get()));
  EXPECT_EQ(marker->VisibleRings().size(), marker->Marked().size());
  int ringsSeen = 0;
  for (const auto& fan : marker->Marked()) {
    const Engine::Vec3 feet = fan->transform()->position();
    ASSERT_TRUE(OnScreen(feet));
    ringsSeen += Share(px, Around(feet, 22), IsRingRim) > 0.03f;
  }
  EXPECT_GT(ringsSeen, 0) << "no ring to be seen under the fans at her";
  // The arrows over their heads draw over everything, so each one shows even
  // when the fan stands hidden behind her or her bodyguard.
  for (Engine::SpriteRenderer* arrow : marker->VisibleArrows()) {
    ASSERT_TRUE(OnScreen(arrow->transform()->position()));
    EXPECT_GT(Share(px, Around(arrow->transform()->position(), 12), IsRingRim), 0.03f)
        << "an arrow that cannot be seen";
  }
  // Her fear is shown, and she and her life box react at once.
  EXPECT_TRUE(badge->Showing());
  EXPECT_GT(Share(px, badgeRect, IsEmojiFace), 0.2f) << "no emoji once surrounded";
  EXPECT_GT(flinch->Strength(), 0.3f) << "she does not flinch in the frame she is hurt";
  Step(true);
  auto* panel = Engine::FindObjectOfType<BodyguardLevelPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->IsShowingLostPoint());
}

TEST_F(Screens, WinPanelShowsWellDoneAndContinue) {
  App::BodyguardBot menus(false);
  StartLevel(menus);
  for (auto* f : Engine::FindObjectsOfType<CrowdCharacterController>())
    Engine::DestroyImmediate(f->sceneObject());
  auto* end = Engine::FindObjectOfType<Menu::DefaultEndLevelPanel>(true);
  ASSERT_TRUE(
      Until([&] { return end->CurrentState() == Panel::eOpenned; }, 60 * 60, nullptr, false));
  Step(true);
  const auto& px = Frame("win-panel");
  EXPECT_GT(Share(px, RectOf("Menus/SafeArea/WinPanel/Content/Title"), IsGold), 0.01f)
      << "no WELL DONE!";
  const Engine::Rect button = RectOf(end->continueLevelButton.Get());
  EXPECT_GT(Share(px, button, IsButtonFace), 0.5f);
  EXPECT_GT(Share(px, button, IsLabelInk), 0.02f) << "no CONTINUE on the button";
}

TEST_F(Screens, LosePanelShowsOhNoAndRestart) {
  App::BodyguardBot menus(false);
  StartLevel(menus);
  auto* lose = Engine::FindObjectOfType<Menu::DefaultLoseLevelPanel>(true);
  ASSERT_TRUE(
      Until([&] { return lose->CurrentState() == Panel::eOpenned; }, 60 * 60, nullptr, false));
  Step(true);
  const auto& px = Frame("lose-panel");
  EXPECT_GT(Share(px, RectOf("Menus/SafeArea/LosePanel/Content/Title"), IsWarningRed), 0.01f)
      << "no OH NO!";
  const Engine::Rect button = RectOf(lose->restartLevelButton.Get());
  EXPECT_GT(Share(px, button, IsButtonFace), 0.5f);
  EXPECT_GT(Share(px, button, IsLabelInk), 0.02f) << "no label on the restart button";
}

}  // namespace
