// The framework sample: level generation from the level number, the level's
// colour, steering, and whole levels played by the built-in player.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "Z_External/KorvaneFramework/sample/SampleLevel.h"
#include "Z_External/KorvaneFramework/sample/SamplePlayerController.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/TempDataDir.h"

namespace {
using Korvane::Sample::SampleLevel;
using Korvane::Sample::SamplePlayerController;

// Needs a running Runtime, since it creates scene objects. Setup takes place within the call, so
// the level's colour can be read without running a frame.
SampleLevel* MakeLevel(int number) {
  auto* o = Engine::SceneObject::Create("Level");
  auto* level = o->AddComponent<SampleLevel>();
  level->SetupLevel(number);
  return level;
}

TEST(SampleLevelTest, LevelOneIsRedWith125BuildingsAndTheSameEveryTime) {
  std::vector<Engine::Vec3> first;
  // Each pass has its own Runtime and so its own scene, and seeds the generator differently, with
  // 0 and then 77. Equal positions in both passes can therefore come only from the level number.
  for (int run = 0; run < 2; ++run) {
    Engine::Runtime rt;
    Engine::Random::InitState(run * 77);  // whatever the generator held before
    MakeLevel(1);
    rt.Frame();
    auto* ground = Engine::SceneObject::Find("Environment/Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->GetComponent<Engine::MeshRenderer>()->sharedMaterial()->GetColor("_Color"),
              Engine::Color::Red());
    std::vector<Engine::Vec3> positions;
    for (int i = 0; i < 125; ++i) {
      char name[40];
      // Three digits with leading zeros: the names run from Building_000 to Building_124, so
      // finding no Building_125 fixes the count at 125.
      std::snprintf(name, sizeof name, "Environment/Building_%03d", i);
      auto* b = Engine::SceneObject::Find(name);
      ASSERT_NE(b, nullptr) << name;
      positions.push_back(b->transform()->position());
    }
    EXPECT_EQ(Engine::SceneObject::Find("Environment/Building_125"), nullptr);
    EXPECT_LE(positions[10].x, 0.0f);  // even buildings stand on the negative side
    if (run == 0)
      first = positions;
    else
      EXPECT_EQ(positions, first);
  }
}

TEST(SampleLevelTest, LevelsPastTheListGetAColourFixedByTheirNumber) {
  Engine::Color seven[2];
  for (int run = 0; run < 2; ++run) {
    Engine::Runtime rt;
    Engine::Random::InitState(run + 5);
    const auto before = Engine::Random::GetState();
    // The generator starts from seed 5 in one pass and 6 in the other, so a colour drawn from its
    // current state would differ between the passes.
    seven[run] = MakeLevel(7)->currentLevelColor;
    EXPECT_EQ(Engine::Random::GetState(), before);  // the generator is left as it was
  }
  EXPECT_EQ(seven[0], seven[1]);
}

TEST(SampleLevelTest, SteeringAppliesOnlyInTheFrameItIsGiven) {
  Engine::Runtime rt;
  auto* player = Engine::SceneObject::Create("Player")->AddComponent<SamplePlayerController>();
  player->SetPlayerActive(true);
  player->AnalogInput(5);  // clamped to 1
  rt.Frame(0.1f);
  // A frame of 0.1 seconds carries the player one unit forward and, at full steering, one unit
  // sideways. In the second frame x has to stay at 1, which shows that the input was used up.
  EXPECT_NEAR(player->transform()->position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(player->transform()->position().z, 1.0f, 1e-4f);
  rt.Frame(0.1f);
  EXPECT_NEAR(player->transform()->position().x, 1.0f, 1e-4f);  // no input: straight on
}

TEST(SampleExecutable, TheBuiltInPlayerPlaysLevelsHeadless) {
  const std::string exe =
      std::filesystem::path(BODYGUARD_APP_PATH).parent_path() / "korvane-sample";
  // A data directory of its own keeps this run apart from what other runs have stored.
  const TestSupport::TempDataDir dir("sample");
  // The error stream is joined to the output, so that a failed check prints everything the game
  // wrote.
  const std::string cmd =
      exe + " --headless --autoplay --levels 3 --frames 4000" + dir.Arg() + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  // Called only after the output was read to its end; a child still writing into a full pipe would
  // otherwise never finish. The exit code alone would not show that levels were played, hence the
  // two text checks below.
  const int status = pclose(p);
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_NE(out.find("level 1: "), std::string::npos) << out;
  EXPECT_NE(out.find("3 levels in"), std::string::npos) << out;
}

}  // namespace
